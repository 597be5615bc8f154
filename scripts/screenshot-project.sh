#!/usr/bin/env bash
# Shows a project window with a few clips and a new, empty one under a virtual X server and writes
# each to a PNG.
#   scripts/screenshot-project.sh [OUTPUT_PREFIX] [BUILD_DIR]
# OUTPUT_PREFIX defaults to BUILD_DIR/project_window (giving ..._clips.png and ..._empty.png),
# BUILD_DIR to build. Builds the tool when needed.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${2:-build}"
prefix="${1:-$build/project_window}"
case "$prefix" in /*) ;; *) prefix="$PWD/$prefix" ;; esac
if [[ ! -f "$build/build.ninja" ]]; then
  echo "no build in $build; configure it first (scripts/build.sh)" >&2
  exit 1
fi
cmake --build "$build" --target project_window_shot
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/project_window_shot" "${prefix}_clips.png" "${prefix}_empty.png"
echo "${prefix}_clips.png ${prefix}_empty.png"
