#!/usr/bin/env bash
# Shows the sample window with every control under a virtual X server and writes it to a PNG.
#   scripts/screenshot.sh [OUTPUT.png] [BUILD_DIR]
# OUTPUT defaults to build/sample_window.png, BUILD_DIR to build. Builds the tool when needed.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${2:-build}"
output="${1:-$build/sample_window.png}"
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac
if [[ ! -f "$build/build.ninja" ]]; then
  echo "no build in $build; configure it first (scripts/build.sh)" >&2
  exit 1
fi
cmake --build "$build" --target sample_window
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/sample_window" "$output"
echo "$output"
