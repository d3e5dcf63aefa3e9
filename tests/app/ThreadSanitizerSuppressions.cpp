#if defined(__SANITIZE_THREAD__)
// These libraries hand memory between threads through atomics and lock-free lists compiled
// without ThreadSanitizer, which cannot see those hand-overs and reports them as races: libpulse
// between its own threads, Cairo and pixman in their shared caches and reference counts.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libpulsecommon-16.1.so\n"
           "race:libpulse.so.0\n"
           "race:libcairo.so.2\n"
           "race:libpixman-1.so.0\n";
}
#endif
