// Reports ThreadSanitizer should not make in the threaded tests.
//
// These libraries hand memory between threads through atomics and lock-free lists compiled into
// their uninstrumented code, so ThreadSanitizer cannot see the ordering and reports races inside
// them: Cairo and pixman reuse freed patterns and states from process-wide pools on any thread;
// libpulse passes memory and work between its own threads.

#if defined(__SANITIZE_THREAD__)

extern "C" const char* __tsan_default_suppressions() {
    return "race:libcairo.so\n"
           "race:libpixman-1.so\n"
           "race:libpulsecommon-16.1.so\n"
           "race:libpulse.so.0\n";
}

#endif
