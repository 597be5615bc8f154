#!/usr/bin/env bash
# Runs a command under a virtual X server with a real window manager (openbox), as a user's desktop
# would: windows are placed, framed, decorated and minimised by the window manager, not by Qt alone.
#   scripts/wm-run.sh [--size WxH] COMMAND [ARGUMENT...]
# The command runs with DISPLAY set and QT_QPA_PLATFORM=xcb; the screen is 1600x1000 unless --size
# says otherwise. Exits with the command's status. scripts/wm-screenshots.sh and the window-manager
# tests run through it.
#
# The server is started here rather than through xvfb-run: xvfb-run learns that its server is ready
# from a SIGUSR1, which hangs for ever when the caller ignores that signal and lets the command start
# before the server listens when its wait returns early. Xvfb's -displayfd instead picks a free
# display itself and names it only once it accepts connections.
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
for tool in Xvfb xauth mcookie openbox xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=
wm=
stop() {
  [[ -n "$wm" ]] && { kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; }
  [[ -n "$xvfb" ]] && { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$work"
}
trap stop EXIT

# Only clients holding this cookie may connect. The server takes every cookie in its file whatever
# display the entry names; the clients' file names the display once it is known.
cookie=$(mcookie)
touch "$work/server" "$work/client"
xauth -q -f "$work/server" add :0 . "$cookie"
# Every process here starts with default signal handling: one that inherits an ignored SIGCHLD
# cannot wait for its children (Xvfb then fails to compile its keymap and exits).
run=(env --default-signal)
"${run[@]}" Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -auth "$work/server" \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
display=
for _ in $(seq 1 400); do
  display=$(tr -dc 0-9 <"$work/display")
  [[ -n "$display" ]] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if [[ -z "$display" ]]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display" XAUTHORITY="$work/client"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"

# Start the window manager with its stock settings and wait until it has taken the screen (it names
# itself on the root window), so that the first window is managed.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for attempt in 1 2 3; do
  XDG_CONFIG_HOME="$work" "${run[@]}" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  for _ in $(seq 1 200); do
    wm_ready && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.05
  done
  wm_ready && break
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  wm=
done
if [[ -z "$wm" ]]; then
  echo "openbox did not start:" >&2
  cat "$work/openbox.log" "$work/xvfb.log" >&2
  exit 1
fi
export QT_QPA_PLATFORM=xcb
status=0
"${run[@]}" "$@" || status=$?
exit "$status"
