// Reports ThreadSanitizer should not make in the threaded tests.
//
// Cairo keeps freed patterns and states in process-wide lock-free pools for reuse by any thread.
// Its atomics are compiled into the uninstrumented library, so ThreadSanitizer sees a pattern
// allocated on one thread reused on another without the ordering that the pool's
// compare-and-swap gives, and reports a race inside Cairo on every concurrent painting.

#if defined(__SANITIZE_THREAD__)

extern "C" const char* __tsan_default_suppressions() { return "race:libcairo.so\n"; }

#endif
