#!/usr/bin/env bash
# Shows the title editor with a preview frame, the automatic-titles window and the menu text window
# under a virtual X server and writes them to PNGs (OUTPUT-editor.png, OUTPUT-autotitle.png,
# OUTPUT-menutext.png).
#   scripts/screenshot-titles.sh [OUTPUT] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${2:-build}"
output="${1:-$build/titles}"
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac
cmake --build "$build" --target title_windows_shot
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/title_windows_shot" "$output"
echo "$output-editor.png $output-autotitle.png $output-menutext.png"
