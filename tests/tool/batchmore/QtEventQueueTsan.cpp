// Results of the batch workers reach the GUI thread as queued signals: the
// worker appends an event to the GUI thread's event queue while the GUI thread
// may be appending its own (repaints of the prompt). Qt guards that queue with
// its own mutex, built into the uninstrumented Qt library, so ThreadSanitizer
// does not see the lock and reports the copies Qt makes inside it. Only copies
// made by the Qt core library itself are left out; every access of the
// program's own code is still checked.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libQt5Core.so.5\n"; }
