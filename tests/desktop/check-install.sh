#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what the desktop gets: a valid menu entry
# that starts the installed program, *.tpj mapped to the project type and the project type to the
# entry (after the MIME and desktop databases are updated there), and the icons at their sizes.
#   tests/desktop/check-install.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix=$(mktemp -d /tmp/tessaplay-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
entry="$prefix/share/applications/tessaplay.desktop"
[[ -f "$entry" ]] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx "Exec=$prefix/bin/tessaplay %F" "$entry" || fail "Exec does not name the installed program"
[[ -x "$prefix/bin/tessaplay" ]] || fail "no installed program"
grep -qx 'Categories=AudioVideo;Video;' "$entry" || fail "Categories"
grep -qx 'MimeType=application/x-tessaplay-project;' "$entry" || fail "MimeType"
grep -qx 'Icon=tessaplay' "$entry" || fail "Icon"

update-mime-database "$prefix/share/mime"
update-desktop-database "$prefix/share/applications"
grep -q '^[0-9]*:application/x-tessaplay-project:\*\.tpj' "$prefix/share/mime/globs2" || fail "*.tpj not mapped"
grep -qx 'application/x-tessaplay-project=tessaplay.desktop;' "$prefix/share/applications/mimeinfo.cache" ||
  fail "project type not mapped to the entry"

png_size() { # width x height from the PNG header
  local bytes
  read -r -a bytes < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}
for size in 48 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tessaplay.png"
  [[ -f "$icon" ]] || fail "no ${size} px icon"
  [[ "$(png_size "$icon")" == "${size}x${size}" ]] || fail "icon $icon is $(png_size "$icon")"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/tessaplay.svg" || fail "no scalable icon"
echo "install into a temporary prefix: ok"
