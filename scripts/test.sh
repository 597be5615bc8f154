#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every test. Exits non-zero when
# a file is not formatted, when the build fails, when no test was found or when a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-format.sh
bash scripts/build.sh
ctest --preset default
