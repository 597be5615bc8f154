#!/usr/bin/env bash
# Runs the media engine's tests under valgrind's memcheck and fails on any invalid memory access
# (read or write outside a block, use after free, bad free, overlapping copy, uninitialised value
# that decides a jump or a system call). Valgrind sees inside the FFmpeg and Qt libraries, which
# the sanitizers do not instrument. Leaks are not counted: Qt and FFmpeg keep caches for the life
# of the process.
#   scripts/valgrind-media-tests.sh [GTEST_FILTER]     (default: every media test)
# The full report is kept in build/valgrind-media.log.
set -euo pipefail
cd "$(dirname "$0")/.."
filter="${1:-*}"

bash scripts/setup.sh --valgrind
[[ -f build/build.ninja ]] || cmake --preset default >/dev/null
cmake --build build --target test_platform_media -- -j"${JOBS:-6}"

log=build/valgrind-media.log
export QT_QPA_PLATFORM=offscreen
status=0
valgrind --tool=memcheck --error-exitcode=99 --leak-check=no --num-callers=40 \
  --suppressions=scripts/valgrind-media.supp --log-file="$log" \
  build/tests/test_platform_media --gtest_filter="$filter" || status=$?
errors=$(grep -E "^==[0-9]+== ERROR SUMMARY" "$log" | tail -1 || true)
echo "${errors:-no error summary in $log}"
if ((status != 0)); then
  grep -E "^==[0-9]+== (Invalid|Conditional|Use of|Syscall|Mismatched|Source and destination|Argument)" "$log" |
    sort | uniq -c | sort -rn | head -20 || true
  echo "valgrind-media-tests: FAILED (exit $status); see $log" >&2
  exit 1
fi
echo "valgrind-media-tests: clean"
