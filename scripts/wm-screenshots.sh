#!/usr/bin/env bash
# Pictures of the program's windows as a user meets them under a window manager: runs the
# window-manager checks (scripts/test-wm.sh) with every checked window written, as the whole screen
# with its frames, to a PNG in OUTPUT_DIR (project_empty.png, about.png, editor_movie.png, ...).
#   scripts/wm-screenshots.sh [OUTPUT_DIR] [BUILD_DIR]
# OUTPUT_DIR defaults to BUILD_DIR/wm-shots, BUILD_DIR to build. The checks' verdict is the exit status.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${2:-build}"
output="${1:-$build/wm-shots}"
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac
mkdir -p "$output"
status=0
TESSAPLAY_WM_SHOTS="$output" bash scripts/test-wm.sh "$build" || status=$?
ls "$output"/*.png 2>/dev/null || true
exit "$status"
