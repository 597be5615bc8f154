#!/usr/bin/env bash
# Runs a command under a virtual X server with a real window manager (openbox), as a user's desktop
# would: windows are placed, framed, decorated and minimised by the window manager, not by Qt alone.
#   scripts/wm-run.sh [--size WxH] COMMAND [ARGUMENT...]
# The command runs with DISPLAY set and QT_QPA_PLATFORM=xcb; the screen is 1600x1000 unless --size
# says otherwise. Exits with the command's status. scripts/wm-screenshots.sh and the window-manager
# tests run through it.
set -euo pipefail
size=1600x1000
if [[ "${1:-}" == "--size" ]]; then
  size="$2"
  shift 2
fi
if [[ $# -eq 0 ]]; then
  echo "usage: scripts/wm-run.sh [--size WxH] COMMAND [ARGUMENT...]" >&2
  exit 2
fi

if [[ "${TESSAPLAY_WM_INSIDE:-}" != 1 ]]; then
  for tool in xvfb-run openbox xprop; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
  done
  TESSAPLAY_WM_INSIDE=1 exec xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp" bash "$0" "$@"
fi

# Inside the virtual server: start the window manager with its stock settings and wait until it has
# taken the screen (it names itself on the root window), so that the first window is managed.
config=$(mktemp -d)
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; rm -rf "$config"' EXIT
XDG_CONFIG_HOME="$config" openbox --sm-disable >"$config/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 1 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
  sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "openbox did not start:" >&2
  cat "$config/openbox.log" >&2
  exit 1
fi
unset TESSAPLAY_WM_INSIDE
export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit "$status"
