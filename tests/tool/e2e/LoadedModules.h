#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The OpenGL drivers process `pid` has mapped, read from /proc/<pid>/maps:
// Qt's GL integration plugins, GL vendor libraries (libGLX_mesa,
// libEGL_nvidia), DRI and Gallium drivers, Mesa's GL API and LLVM. GLVND's
// dispatch libraries (libGL, libGLX, libGLdispatch), which Qt's GUI library
// links, are not drivers and are left out. Empty when none, or when the
// file cannot be read (then the one entry names that).
std::vector<std::string> OpenGLDriversMapped(pid_t pid);
