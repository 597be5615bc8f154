#!/usr/bin/env bash
# Builds the media and player tests with ThreadSanitizer in a second build folder (build-tsan, or
# $TESSAPLAY_TSAN_BUILD) and runs them. Any data race or lock-order inversion in our code ends the
# test that met it, so ctest fails. What FFmpeg's and Qt's own threads do among themselves (their
# libraries are not built with the sanitizer) is suppressed in scripts/tsan.supp.
#   JOBS: parallel compile jobs (default: all cores); TEST_JOBS: parallel tests (default 16).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build="${TESSAPLAY_TSAN_BUILD:-build-tsan}"
[[ "$build" == /* ]] || build="$root/$build"

bash scripts/setup.sh

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSAPLAY_TSAN=ON \
  -DTESSAPLAY_BUILD_TESTS=ON -DTESSAPLAY_BUILD_BENCH=OFF -DTESSAPLAY_BUILD_FUZZ=OFF \
  "${launcher[@]}" >/dev/null
cmake --build "$build" --target test_platform_media test_platform_ui -- -j"${JOBS:-$(nproc)}"

# The media engine's tests, and the player control's, which play movies on the read-ahead threads.
export TSAN_OPTIONS="${TSAN_OPTIONS:-suppressions=$root/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1:report_signal_unsafe=0}"
# Every test program is labelled with its name.
ctest --test-dir "$build" -j"${TEST_JOBS:-16}" --output-on-failure --no-tests=error --timeout 900 \
  -L '^test_platform_media$'
ctest --test-dir "$build" -j"${TEST_JOBS:-16}" --output-on-failure --no-tests=error --timeout 900 \
  -L '^test_platform_ui$' -R 'MoviePlayer|MovieExporter'
