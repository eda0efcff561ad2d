// ThreadSanitizer cannot see Qt's own synchronisation: Qt 5 is not built with
// it, its mutexes wait on futexes directly, and its libraries carry no symbols
// here, so its hand-overs can only be named by library. What it then reports
// as races, in every program test that runs workers or streams beside widgets:
// - a worker posting a queued signal while the GUI thread posts or delivers
//   events, both under the lock of the GUI thread's event queue (QtCore);
// - QtGui's image conversion, which splits a picture over pooled threads
//   (screenshots);
// - the X11 platform plugin's event reader and its D-Bus and xcb connections;
// - GLib's main-context wake-ups (an eventfd), which the GUI thread and Qt's
//   D-Bus thread share through their event dispatchers.
// Races of the program's own data between its own threads are still reported.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libQt5Core.so.5\n"
           "race:libQt5Gui.so.5\n"
           "race:libQt5XcbQpa.so\n"
           "race:libQt5DBus.so\n"
           "race:libxcb.so\n"
           "race:libglib-2.0.so\n";
}
