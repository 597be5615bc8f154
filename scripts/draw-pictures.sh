#!/usr/bin/env bash
# Draws every interface picture at 1x and 4x on a light and on a dark ground under a virtual X
# server and writes the sheet to a PNG, for checking the drawings by eye.
#   scripts/draw-pictures.sh [OUTPUT.png] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${2:-build}"
out="${1:-$build/pictures.png}"
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
if [[ ! -f "$build/build.ninja" ]]; then
  echo "no build in $build; configure it first (scripts/build.sh)" >&2
  exit 1
fi
cmake --build "$build" --target art_sheet
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/art_sheet" "$out"
echo "$out"
