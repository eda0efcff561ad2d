// Libraries below Qt keep caches for the life of the process (fontconfig's
// configuration, FreeType faces loaded through it); none of our frames.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:FcInit\n"; }
