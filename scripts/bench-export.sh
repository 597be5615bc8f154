#!/usr/bin/env bash
# Times the self-contained export of ten generated 720p clips against the ffmpeg command with the
# same encoder settings and prints both times and their ratio (the target is at most 1.1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
exec build/bench/bench_export
