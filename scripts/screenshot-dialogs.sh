#!/usr/bin/env bash
# Shows the About box, Preferences, the Export Movie dialog and Movie Settings under a virtual X
# server and writes them to PNGs (OUTPUT-about.png, OUTPUT-prefs.png, OUTPUT-export.png,
# OUTPUT-settings.png).
#   scripts/screenshot-dialogs.sh [OUTPUT] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${2:-build}"
output="${1:-$build/dialogs}"
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac
cmake --build "$build" --target app_dialogs_shot
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/app_dialogs_shot" "$output"
echo "$output-about.png $output-prefs.png $output-export.png $output-settings.png $output-reconnect.png"
