#!/usr/bin/env bash
# Runs a command inside a private X server (Xvfb) with a window manager
# (openbox), as a user's desktop would have them, and stops both after it.
# Exits 77 (a skip to ctest) when Xvfb or openbox is not installed.
#
#   tools/with-x11.sh COMMAND [ARGS...]
#
# The screen is 1280x1024 unless TAVRENEL_X11_SCREEN gives another size
# (WIDTHxHEIGHTxDEPTH, e.g. 1600x1000x24).
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: with-x11.sh COMMAND [ARGS...]" >&2; exit 2; }
for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "with-x11: $tool is not installed; skipped" >&2; exit 77; }
done

# A display number nobody uses; the lock file is taken by Xvfb itself, so two
# runs that pick the same number make the second Xvfb fail and try the next.
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

display=""
for n in $(seq 150 250); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "${TAVRENEL_X11_SCREEN:-1280x1024x24}" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$xvfb" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
        pids+=("$xvfb")
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "with-x11: no X server could be started" >&2; exit 1; }

DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

status=0
env -u QT_QPA_PLATFORM DISPLAY="$display" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
