// Leak checking for the window tests on a private Xvfb: Qt's X11 plugin and
// the libraries below it keep their caches for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqxcb.so\nleak:libQt5XcbQpa\nleak:libxcb\nleak:libX11\nleak:libxkbcommon\nleak:libfontconfig\n"
           "leak:FcInit\nleak:libdbus\nleak:libglib\nleak:libQt5DBus\n";
}
