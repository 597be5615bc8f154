#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tessaplay. Arguments are passed to the program
# (files to open).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec ./build/tessaplay "$@"
