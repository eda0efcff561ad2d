#pragma once

#include <QApplication>

#include <memory>

// The application object, made so that Qt's X11 platform sets up no OpenGL
// integration and no GL driver is loaded (Mesa's rasteriser brings LLVM with
// it, and unloads it again leaving allocations behind): the program paints
// with QPainter and X11 images only. The setting is for this process alone:
// once the platform has made its choice the environment is the user's again,
// so the processes the program starts (the browser of the Web Page button)
// inherit nothing of it. A QT_XCB_GL_INTEGRATION the user set is kept, for
// both. `argc` must outlive the application, as QApplication's own must.
std::unique_ptr<QApplication> MakeApplicationWithoutOpenGL(int& argc, char** argv);
