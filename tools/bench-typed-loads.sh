#!/usr/bin/env bash
# Chooses pictures in the real editor one after another as a user does on a
# desktop (Xvfb and openbox, through tools/with-x11.sh): one click on "...",
# the picture's whole path typed into the open dialog, Enter. Reports the
# clicks that did nothing, the editor's resident memory after each load, its
# peak, the growth over the last half of the loads, and whether the preview
# on screen after the last load is the exporter's preview of that picture,
# pixel for pixel.
#
#   tools/bench-typed-loads.sh [BUILD_DIR] [LOADS] [one|each]
#
# Defaults: build, 40, one. "one" puts all the pictures in one folder; "each"
# gives every picture a folder of its own, which the open dialog then reads
# anew each time (where its completion list used to stay open after Enter).
#
# Needs xdotool, xwininfo, ImageMagick (import, compare) and python3. Exits 1 when a click did
# nothing or the last preview differs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
loads=${2:-40}
folders=${3:-one}
if [ -z "${TAVRENEL_TYPED_LOADS_INSIDE:-}" ]; then
    TAVRENEL_TYPED_LOADS_INSIDE=1 exec "$here/with-x11.sh" "$0" "$build" "$loads" "$folders"
fi
for tool in xdotool xwininfo import compare python3; do
    command -v "$tool" >/dev/null || { echo "bench-typed-loads: $tool is not installed" >&2; exit 77; }
done
editor="$build/app/tavrenel-edit"
exporter="$build/app/tavrenel-export"
work=$(mktemp -d)
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "${TAVRENEL_TYPED_LOADS_KEEP:-}" ] && cp "$work"/*.p?m "$work"/*.png "$TAVRENEL_TYPED_LOADS_KEEP"/ 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# The pictures: 24-bit bitmaps of 300 x 200, each with its own colours.
python3 - "$work" "$loads" "$folders" <<'PY'
import struct, sys, os
work, loads, folders = sys.argv[1], int(sys.argv[2]), sys.argv[3]
w, h = 300, 200
row = (w * 3 + 3) & ~3
for i in range(1, loads + 1):
    folder = os.path.join(work, "set%02d" % (i if folders == "each" else 1))
    os.makedirs(folder, exist_ok=True)
    pixels = bytearray()
    for y in range(h - 1, -1, -1):          # bottom-up rows
        line = bytearray()
        for x in range(w):
            line += bytes(((x * 3 + i * 5) & 255, (y * 5 + i * 11) & 255, ((x ^ y) + i * 17) & 255))
        pixels += line + bytes(row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(os.path.join(folder, "picture%02d.bmp" % i), "wb") as f:
        f.write(header + info + pixels)
PY

"$editor" >/dev/null 2>&1 &
pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Tavrenel Edit v1.1$' | head -1)
sleep 1
# The client area's place on the screen (xdotool's own answer is off by the
# window manager's frame).
geometry() {
    X=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
    Y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
    HEIGHT=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
}
geometry
menu=$((HEIGHT - 469)) # the client area below the menu bar is 399 x 469
dots_x=$((X + 200 + 152 + 13))
dots_y=$((Y + menu + 248 + 24 + 8))

rss() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }
missed=0
declare -a after
printf '%5s %10s\n' load "RSS KiB"
for i in $(seq 1 "$loads"); do
    set=$i
    [ "$folders" = each ] || set=1
    file=$(printf '%s/set%02d/picture%02d.bmp' "$work" "$set" "$i")
    xdotool mousemove "$dots_x" "$dots_y" click 1
    if ! dialog=$(timeout 3 xdotool search --sync --onlyvisible --name '^Open$' 2>/dev/null | head -1); then
        missed=$((missed + 1))
        xdotool mousemove "$dots_x" "$dots_y" click 1
        dialog=$(xdotool search --sync --onlyvisible --name '^Open$' | head -1)
    fi
    sleep 0.3
    xdotool type --delay 4 "$file"
    xdotool key Return
    while xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1; do sleep 0.05; done
    sleep 0.5
    after[i]=$(rss)
    printf '%5d %10d\n' "$i" "${after[i]}"
done
peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
half=$((loads / 2))
growth=$((after[loads] - after[half]))

# The preview: the handset's screen, 128 x 128 at (34, 72) of the client area.
geometry
import -window root -crop "128x128+$((X + 34))+$((Y + menu + 72))" +repage "$work/shown.ppm"
"$exporter" --out "$work" --preview "$work/expected.png" "$file" >/dev/null
# Pixels that differ between the two (ImageMagick's absolute error count).
differ=$(compare -metric AE "$work/shown.ppm" "$work/expected.png" null: 2>&1 || true)
if [ "$differ" = 0 ]; then exact=yes; else exact="no ($differ of 16384 pixels differ)"; fi
echo "clicks on \"...\" that did nothing: $missed of $loads"
echo "peak resident memory: $peak KiB"
echo "growth over the last $((loads - half)) loads: $growth KiB"
echo "last preview exact: $exact"
[ "$missed" -eq 0 ] && [ "$exact" = yes ]
