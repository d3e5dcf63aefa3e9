#!/usr/bin/env bash
# Installs what is missing, builds Grubin and runs every test: the fuzzers briefly, the tests
# that use threads under ThreadSanitizer, then the whole suite under AddressSanitizer and UBSan
# (that build also compiles the benchmarks, which are not run here), and last, apart from the
# suite, the tests that only write pictures.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs="$(nproc)"
fuzz_seconds="${GRUBIN_FUZZ_SECONDS:-15}"

echo "== Fuzzers (${fuzz_seconds}s each)"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DGRUBIN_FUZZ=ON -DGRUBIN_UNITY_BUILD=ON
cmake --build build/fuzz -j "$jobs" --target fuzzers
for fuzzer in build/fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name="$(basename "$fuzzer")"
  corpus="build/fuzz/corpus/${name}"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/${name#fuzz_}"
  seed_args=()
  [ -d "$seeds" ] && seed_args=("$seeds")
  echo "-- $name"
  "$fuzzer" -max_total_time="$fuzz_seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
    "$corpus" "${seed_args[@]}" 2>&1 | tail -n 12
  [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "$name found a failure"; exit 1; }
done

echo "== Tests that use threads, under ThreadSanitizer"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGRUBIN_TSAN=ON -DGRUBIN_UNITY_BUILD=ON
cmake --build build/tsan -j "$jobs" --target grubin_threaded_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" --no-tests=error

echo "== The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGRUBIN_SANITIZE=ON -DGRUBIN_UNITY_BUILD=ON
cmake --build build/sanitize -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1" QT_QPA_PLATFORM=offscreen
ctest --test-dir build/sanitize --output-on-failure -j "$jobs" --no-tests=error

echo "== The tests that only write pictures, under the same sanitizers"
ctest --test-dir build/sanitize -C Pictures -L pictures --output-on-failure --no-tests=error
