#!/usr/bin/env bash
# Shows the clip editor and the trim window on a generated movie under a virtual X server and
# writes each to a PNG.
#   scripts/screenshot-editors.sh [EDITOR_PNG] [BUILD_DIR]
# EDITOR_PNG defaults to BUILD_DIR/clip_editor.png (the trim window goes beside it as trim.png, the
# editor on a sound clip as sound_editor.png),
# BUILD_DIR to build. Builds the tool when needed.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${2:-build}"
output="${1:-$build/clip_editor.png}"
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac
if [[ ! -f "$build/build.ninja" ]]; then
  echo "no build in $build; configure it first (scripts/build.sh)" >&2
  exit 1
fi
cmake --build "$build" --target editors_shot
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/editors_shot" "$output" "$(dirname "$output")/trim.png" \
  "$(dirname "$output")/sound_editor.png"
echo "$output" "$(dirname "$output")/trim.png" "$(dirname "$output")/sound_editor.png"
