#!/usr/bin/env bash
# Builds the project reader's fuzz target with clang, libFuzzer and the address and undefined-
# behaviour sanitizers, and runs it for the given number of seconds (default 60) from a corpus seeded
# with the golden project files. Finds are written to the build folder (crash-*, timeout-*).
#   scripts/fuzz-project-reader.sh 600
# The build folder is build-fuzz, or $TESSAPLAY_FUZZ_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
seconds="${1:-60}"
build="${TESSAPLAY_FUZZ_BUILD:-build-fuzz}"
[[ "$build" == /* ]] || build="$root/$build"

bash scripts/setup.sh --fuzz

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DTESSAPLAY_BUILD_FUZZ=ON -DTESSAPLAY_BUILD_TESTS=OFF -DTESSAPLAY_BUILD_BENCH=OFF
cmake --build "$build" --target fuzz_project_reader -- -j"${FUZZ_JOBS:-8}"

corpus="$build/corpus/project_reader"
mkdir -p "$corpus"
cp "$root"/tests/ref/project_file/*.tpj "$corpus/" 2>/dev/null || true

# Qt keeps caches for the life of the process; leaks are looked for per input, not at exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
exec "$build/fuzz/fuzz_project_reader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -dict="$root/fuzz/project_reader.dict" "$corpus"
