#!/usr/bin/env bash
# Builds the tests with the address and undefined-behaviour sanitizers in a second build folder
# (build-asan, or $TESSAPLAY_ASAN_BUILD) and runs them. Any memory error, leak or undefined
# behaviour ends the test that met it, so ctest fails. The benchmarks are not built here.
#   JOBS: parallel compile jobs (default: all cores); TEST_JOBS: parallel tests (default 16).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build="${TESSAPLAY_ASAN_BUILD:-build-asan}"
[[ "$build" == /* ]] || build="$root/$build"

bash scripts/setup.sh

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSAPLAY_SANITIZE=ON \
  -DTESSAPLAY_BUILD_TESTS=ON -DTESSAPLAY_BUILD_BENCH=OFF -DTESSAPLAY_BUILD_FUZZ=OFF \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -- -j"${JOBS:-$(nproc)}"

# Qt and fontconfig keep caches for the life of the process; those are not leaks of the program.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build" -j"${TEST_JOBS:-16}" --output-on-failure --no-tests=error --timeout 600
