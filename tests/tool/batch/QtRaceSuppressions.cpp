// ThreadSanitizer cannot see Qt's own synchronisation: Qt 5 is not built with
// it and its mutexes wait on futexes directly. A worker posting a queued signal
// while the GUI thread posts an update request, both under the lock of the GUI
// thread's event queue, is then reported as a race inside libQt5Core; so is
// QtGui's image conversion, which splits a picture over pooled threads. Reports
// with a frame in those libraries are skipped; the program's own data shared
// between threads is still checked.
extern "C" const char* __tsan_default_suppressions() { return "race:libQt5Core.so.5\nrace:libQt5Gui.so.5\n"; }
