// Leaks the leak checker should not report in the desktop tests: fontconfig keeps caches for the
// life of the process that Qt's font database never hands back. Read only in sanitizer builds.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
