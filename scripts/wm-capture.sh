#!/usr/bin/env bash
# Writes the whole screen of the current X display (frames and decorations included) to a PNG.
# Meant for commands run by scripts/wm-run.sh, for example:
#   scripts/wm-run.sh bash -c 'build/src/tessaplay & sleep 3; scripts/wm-capture.sh out.png; kill $!'
#   scripts/wm-capture.sh OUTPUT.png
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: scripts/wm-capture.sh OUTPUT.png" >&2; exit 2; }
[[ -n "${DISPLAY:-}" ]] || { echo "no X display; run under scripts/wm-run.sh" >&2; exit 1; }
import -window root "$1"
