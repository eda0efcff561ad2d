#pragma once

// Call before the application object exists. Qt's X11 platform then sets up
// no OpenGL integration, so no GL driver is loaded (Mesa's rasteriser brings
// LLVM with it, and unloads it again leaving allocations behind): the program
// paints with QPainter and X11 images only. A QT_XCB_GL_INTEGRATION the user
// set is kept.
void SkipOpenGLIntegration();
