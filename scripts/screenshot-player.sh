#!/usr/bin/env bash
# Shows a movie player with its controller bar over a playing movie under a virtual X server and
# writes the window to a PNG.
#   scripts/screenshot-player.sh [OUTPUT] [BUILD_DIR]
# OUTPUT defaults to BUILD_DIR/movie_player.png, BUILD_DIR to build. Builds the tool when needed.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${2:-build}"
output="${1:-$build/movie_player.png}"
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac
if [[ ! -f "$build/build.ninja" ]]; then
  echo "no build in $build; configure it first (scripts/build.sh)" >&2
  exit 1
fi
cmake --build "$build" --target player_shot
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/player_shot" "$output"
echo "$output"
