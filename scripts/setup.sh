#!/usr/bin/env bash
# Installs, from Debian's packages, whatever Tessaplay needs to build, test and run that is not
# already present. Does nothing when everything is installed. Runs as root or through sudo.
# With --fuzz, also what the fuzz targets need; with --valgrind, valgrind.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libavdevice-dev libavfilter-dev
  ffmpeg
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth libxml2-utils
)
# The fuzz targets need clang with its sanitizer and libFuzzer runtimes (scripts/fuzz-*.sh only).
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang libclang-rt-dev llvm)
fi
if [[ "${1:-}" == "--valgrind" ]]; then
  packages+=(valgrind)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
