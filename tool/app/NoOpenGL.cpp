#include "NoOpenGL.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QtGlobal>

namespace {

constexpr char kVariable[] = "QT_XCB_GL_INTEGRATION";

// Set by SkipOpenGLIntegration rather than by the user.
bool& SetHere()
{
    static bool set = false;
    return set;
}

} // namespace

void SkipOpenGLIntegration()
{
    if (!qEnvironmentVariableIsSet(kVariable)) {
        qputenv(kVariable, QByteArray("none"));
        SetHere() = true;
    }
}

std::unique_ptr<QApplication> MakeApplicationWithoutOpenGL(int& argc, char** argv)
{
    SkipOpenGLIntegration();
    auto app = std::make_unique<QApplication>(argc, argv);
    if (SetHere()) {
        // The X11 platform reads the variable at its first OpenGL question,
        // which a widget program asks only when its first window is made, and
        // keeps the answer: asked here, the choice is made while it is set.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QOpenGLContext::supportsThreadedOpenGL();
        }
        qunsetenv(kVariable);
        SetHere() = false;
    }
    return app;
}
