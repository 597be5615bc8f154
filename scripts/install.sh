#!/usr/bin/env bash
# Builds Tessaplay and installs it for this user into ~/.local (or the prefix given): the program,
# its menu entry, the project file type (*.tpj) and the icons; then updates the MIME and desktop
# databases there so that the menu shows Tessaplay and project files open with it.
#   scripts/install.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="${1:-$HOME/.local}"
bash scripts/setup.sh
bash scripts/build.sh
cmake --install build --prefix "$prefix"
update-mime-database "$prefix/share/mime"
update-desktop-database "$prefix/share/applications"
if command -v gtk-update-icon-cache >/dev/null && [[ -f "$prefix/share/icons/hicolor/index.theme" ]]; then
  gtk-update-icon-cache -q "$prefix/share/icons/hicolor" || true
fi
echo "Installed Tessaplay into $prefix"
