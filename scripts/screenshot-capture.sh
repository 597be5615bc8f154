#!/usr/bin/env bash
# Shows the time-lapse settings sheet and the capture window running a time-lapse (a test pattern as
# the camera) under a virtual X server and writes them to PNGs (OUTPUT-timelapse-settings.png,
# OUTPUT-timelapse-running.png).
#   scripts/screenshot-capture.sh [OUTPUT] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${2:-build}"
output="${1:-$build/capture}"
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac
cmake --build "$build" --target capture_shot
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/capture_shot" "$output"
echo "$output-timelapse-settings.png $output-timelapse-running.png"
