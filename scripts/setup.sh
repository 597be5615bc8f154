#!/usr/bin/env bash
# Installs, from Debian's packages, whatever Tessaplay needs to build, test and run that is not
# already present, and generates the de_DE.UTF-8 locale when it is missing. Does nothing when
# everything is there. Runs as root or through sudo.
# With --fuzz, also what the fuzz targets need; with --valgrind, valgrind.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libgl-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libavdevice-dev libavfilter-dev
  ffmpeg
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth libxml2-utils locales desktop-file-utils shared-mime-info
  openbox x11-utils xdotool wmctrl imagemagick
  # The recording test starts a private sound server of its own.
  pulseaudio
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

# The number tests also run under a locale whose decimal separator is a comma.
comma_locale=de_DE.UTF-8
have_comma_locale() { locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; }

if ((${#missing[@]} == 0)) && have_comma_locale; then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Missing and neither root nor sudo is available: ${missing[*]} $comma_locale" >&2
  exit 1
fi
if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! have_comma_locale; then
  echo "Generating the $comma_locale locale"
  if ! grep -q "^$comma_locale UTF-8" /etc/locale.gen 2>/dev/null; then
    echo "$comma_locale UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo[@]}" locale-gen >/dev/null
fi
