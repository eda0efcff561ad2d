#include "NoOpenGL.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QtGlobal>

namespace {

constexpr char kVariable[] = "QT_XCB_GL_INTEGRATION";

} // namespace

std::unique_ptr<QApplication> MakeApplicationWithoutOpenGL(int& argc, char** argv)
{
    // Set here unless the user set it: then it is theirs, for us and our children.
    const bool setHere = !qEnvironmentVariableIsSet(kVariable);
    if (setHere) {
        qputenv(kVariable, QByteArray("none"));
    }
    auto app = std::make_unique<QApplication>(argc, argv);
    if (setHere) {
        // The X11 platform reads the variable at its first OpenGL question,
        // which a widget program asks only when its first window is made, and
        // keeps the answer: asked here, the choice is made while it is set.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QOpenGLContext::supportsThreadedOpenGL();
        }
        qunsetenv(kVariable);
    }
    return app;
}
