#include "NoOpenGL.h"

#include <QByteArray>
#include <QtGlobal>

void SkipOpenGLIntegration()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", QByteArray("none"));
    }
}
