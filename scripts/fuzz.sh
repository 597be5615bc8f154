#!/usr/bin/env bash
# Builds one libFuzzer target with clang, libFuzzer and the address and undefined-behaviour
# sanitizers, and runs it for the given number of seconds (default 60).
#   scripts/fuzz.sh NAME [SECONDS]        (NAME: fuzz/fuzz_NAME.cpp)
# The corpus starts from what fuzz/seed-NAME.sh writes into the folder it is given, when that script
# exists; fuzz/NAME.dict is the dictionary when it exists. Finds are written to the build folder
# (crash-*, timeout-*). The build folder is build-fuzz, or $TESSAPLAY_FUZZ_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
name="${1:?usage: scripts/fuzz.sh NAME [SECONDS]}"
seconds="${2:-60}"
build="${TESSAPLAY_FUZZ_BUILD:-build-fuzz}"
[[ "$build" == /* ]] || build="$root/$build"

bash scripts/setup.sh --fuzz

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DTESSAPLAY_BUILD_FUZZ=ON -DTESSAPLAY_BUILD_TESTS=OFF -DTESSAPLAY_BUILD_BENCH=OFF \
  "${launcher[@]}" >/dev/null
cmake --build "$build" --target "fuzz_$name" -- -j"${FUZZ_JOBS:-8}"

corpus="$build/corpus/$name"
mkdir -p "$corpus"
if [[ -f "$root/fuzz/seed-$name.sh" ]]; then bash "$root/fuzz/seed-$name.sh" "$corpus"; fi
dict=()
if [[ -f "$root/fuzz/$name.dict" ]]; then dict=(-dict="$root/fuzz/$name.dict"); fi

# Qt keeps caches for the life of the process; leaks are looked for per input, not at exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
exec "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 "${dict[@]}" "$corpus"
