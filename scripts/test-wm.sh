#!/usr/bin/env bash
# The window-manager checks: builds test_wm and runs it on a virtual X server under openbox (see
# scripts/wm-run.sh). Each of the program's windows is opened as the user opens it and checked for
# its frame on the screen, its title bar and boxes, and texts that fit. Run after the offscreen suite
# (scripts/test.sh), which configures the build.
#   scripts/test-wm.sh [BUILD_DIR] [GTEST_ARGUMENT...]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
shift || true
if [[ ! -f "$build/build.ninja" ]]; then
  echo "no build in $build; configure it first (scripts/build.sh)" >&2
  exit 1
fi
cmake --build "$build" --target test_wm
exec bash scripts/wm-run.sh "$build/tests/test_wm" "$@"
