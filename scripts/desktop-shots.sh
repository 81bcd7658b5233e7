#!/usr/bin/env bash
# Screenshots of the real program as a user sees it: in a window under Xvfb
# on the demo library, and full screen as a native Wayland client of weston
# on a phone-shaped output (weston's X11 back end, nested in Xvfb). Each run
# uses its own folders and displays and removes them; only the pictures stay.
#   scripts/desktop-shots.sh BUILD OUT
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
out=$(cd "$out" && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/kiv-desktop-shots.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${KIV_KEEP_SHOTS_ROOT:-}" ] || rm -rf "$root"
}
trap cleanup EXIT

mkdir -p "$root/run" "$root/config" "$root/home"
chmod 700 "$root/run"
export XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/config" HOME="$root/home"
export XDG_STATE_HOME="$root/state" XDG_CACHE_HOME="$root/cache"
export KIV_AUDIO_SINK="fakesink sync=true"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER
"$build/bin/kiv-demo-library" "$root/Music" >/dev/null

start_x() { # display width height
  Xvfb ":$1" -screen 0 "$2x$3x24" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$1" ] && return; sleep 0.1; done
  echo "desktop-shots: Xvfb :$1 did not start" >&2
  exit 1
}
grab() { # display width height file
  ffmpeg -loglevel error -y -f x11grab -video_size "$2x$3" -i ":$1" -frames:v 1 "$4"
  echo "desktop-shots: $4"
}
# One player at a time: a second one would hand its music to the first.
stop_kiv() {
  kill "${pids[-1]}"
  wait "${pids[-1]}" || true
}
base=$((400 + $$ % 400))

# A window on a desktop: the first screen of the demo library, as make demo
# shows it.
start_x "$base" 480 640
DISPLAY=":$base" "$build/bin/kiv" --music "$root/Music" >/dev/null 2>&1 &
pids+=($!)
sleep 3
grab "$base" 480 640 "$out/window-demo-library-480x640.png"
stop_kiv

# A phone's full screen under weston.
for size in 720x1440 1080x2340; do
  w=${size%x*}
  h=${size#*x}
  n=$((base + 1))
  base=$n
  start_x "$n" "$w" "$h"
  DISPLAY=":$n" weston --backend=x11-backend.so --width="$w" --height="$h" --socket="kiv-wl-$w" \
    --idle-time=0 --no-config >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -e "$root/run/kiv-wl-$w" ] && break; sleep 0.1; done
  env -u DISPLAY WAYLAND_DISPLAY="kiv-wl-$w" "$build/bin/kiv" --fullscreen --music "$root/Music" >/dev/null 2>&1 &
  pids+=($!)
  sleep 3
  grab "$n" "$w" "$h" "$out/weston-$size.png"
  stop_kiv
done
