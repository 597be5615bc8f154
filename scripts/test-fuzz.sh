#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/fuzz_NAME.cpp) the way scripts/fuzz.sh does (clang, libFuzzer,
# the address and undefined-behaviour sanitizers) and runs each for a few seconds from its seeds, so
# that a target that no longer builds, or that fails on its seeds, fails CI.
#   FUZZ_SECONDS: how long each target runs (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-5}"
# The targets make scratch folders in /tmp; those made during this run are removed when it ends.
marker="$(mktemp)"
trap 'find /tmp -maxdepth 1 -name "tessaplay-fuzz-*" -user "$(id -u)" -newer "$marker" -exec rm -rf {} +; rm -f "$marker"' EXIT
for source in fuzz/fuzz_*.cpp; do
  name="$(basename "$source" .cpp)"
  name="${name#fuzz_}"
  echo "Fuzzing $name for ${seconds} s"
  bash scripts/fuzz.sh "$name" "$seconds"
done
