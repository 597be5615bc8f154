#!/usr/bin/env bash
# Shows the viewer on a generated movie under a virtual X server and writes PNGs of the program
# preview, the preview during a rebuild, the out-of-date preview and an animation viewer.
#   scripts/screenshot-viewer.sh [OUTPUT_DIR] [BUILD_DIR]
# OUTPUT_DIR defaults to BUILD_DIR, BUILD_DIR to build. Builds the tool when needed.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${2:-build}"
output="${1:-$build}"
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac
if [[ ! -f "$build/build.ninja" ]]; then
  echo "no build in $build; configure it first (scripts/build.sh)" >&2
  exit 1
fi
cmake --build "$build" --target viewer_shot
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
mkdir -p "$output"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/viewer_shot" "$output"
for name in viewer viewer_progress viewer_dirty animation; do echo "$output/$name.png"; done
