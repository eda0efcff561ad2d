// Leak checking for the GUI test binaries. Qt's offscreen platform plugin never
// frees its screen and cursor objects when the application object goes. Qt's
// libraries have no frame pointers, so allocations are traced with the slow
// unwinder: the reports then carry whole stacks, and the suppression can name
// the plugin's own frames instead of the Qt functions that allocate for it.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libfontconfig\nleak:FcInit\n";
}
