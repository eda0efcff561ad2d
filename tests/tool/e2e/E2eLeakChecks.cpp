// Leak checking for the programs that run the real window (the end-to-end
// test, the demo, the benchmarks). Libraries below Qt keep caches and
// connection state for the life of the process (fontconfig, the X11 client
// libraries, Qt's xcb and offscreen platform plugins); none of them hold our
// frames. Allocations are traced with the frame-pointer unwinder: the slow one
// made the window ten times slower, and a loaded machine ran the cases into
// their time-outs; its stacks still reach the libraries' frames named here.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=1"; }

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:FcInit\nleak:libqxcb.so\nleak:libqoffscreen.so\nleak:libxcb\nleak:libX11\n"
           "leak:libdbus\n";
}
