#!/usr/bin/env bash
# Shows the export settings dialog and the export progress window under a virtual X server and
# writes them to PNGs (OUTPUT-settings.png, OUTPUT-progress.png).
#   scripts/screenshot-export.sh [OUTPUT] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${2:-build}"
output="${1:-$build/export}"
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac
cmake --build "$build" --target export_dialogs_shot
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/export_dialogs_shot" "$output"
echo "$output-settings.png $output-progress.png"
