// Leak checking for the GUI test binaries. Qt's offscreen platform plugin never
// frees its screen and cursor objects when the application object goes.
// Allocations are traced with the frame-pointer unwinder: the slow one made
// every window ten times slower to build, and a loaded machine ran the cases
// into their time-outs. Its stacks still reach the plugin's frames that the
// suppressions name.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=1"; }

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libfontconfig\nleak:FcInit\n";
}
