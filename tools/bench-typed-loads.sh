#!/usr/bin/env bash
# Chooses pictures in the real editor one after another as a user does on a
# desktop (Xvfb and openbox, through tools/with-x11.sh): one click on "...",
# the picture's whole path typed into the open dialog, Enter. Reports the
# clicks that did nothing, the editor's resident memory after each load, its
# peak, the growth over the last half of the loads, and whether the preview
# on screen after the last load is the exporter's preview of that picture,
# pixel for pixel.
#
#   tools/bench-typed-loads.sh [BUILD_DIR] [LOADS]     (defaults: build, 40)
#
# Needs xdotool, ImageMagick's import and python3. Exits 1 when a click did
# nothing or the last preview differs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
loads=${2:-40}
if [ -z "${TAVRENEL_TYPED_LOADS_INSIDE:-}" ]; then
    TAVRENEL_TYPED_LOADS_INSIDE=1 exec "$here/with-x11.sh" "$0" "$build" "$loads"
fi
for tool in xdotool import python3; do
    command -v "$tool" >/dev/null || { echo "bench-typed-loads: $tool is not installed" >&2; exit 77; }
done
editor="$build/app/tavrenel-edit"
exporter="$build/app/tavrenel-export"
work=$(mktemp -d)
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# The pictures: 24-bit bitmaps of 300 x 200, each with its own colours, in
# folders of their own, so that the open dialog reads a new folder each time.
python3 - "$work" "$loads" <<'PY'
import struct, sys, os
work, loads = sys.argv[1], int(sys.argv[2])
w, h = 300, 200
row = (w * 3 + 3) & ~3
for i in range(1, loads + 1):
    folder = os.path.join(work, "set%02d" % i)
    os.makedirs(folder)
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
geometry() { eval "$(xdotool getwindowgeometry --shell "$window")"; }
geometry
menu=$((HEIGHT - 469)) # the client area below the menu bar is 399 x 469
dots_x=$((X + 200 + 152 + 13))
dots_y=$((Y + menu + 248 + 24 + 8))

rss() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }
missed=0
declare -a after
printf '%5s %10s\n' load "RSS KiB"
for i in $(seq 1 "$loads"); do
    file=$(printf '%s/set%02d/picture%02d.bmp' "$work" "$i" "$i")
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
convert "$work/expected.png" "$work/expected.ppm"
exact=$(python3 - "$work/shown.ppm" "$work/expected.ppm" <<'PY'
import sys
def pixels(path):
    data = open(path, "rb").read()
    # P6 header: magic, width, height, maximum, then the bytes
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace(): at += 1
        start = at
        while not data[at:at + 1].isspace(): at += 1
        fields.append(data[start:at])
    return fields[1:3], data[at + 1:]
a, b = pixels(sys.argv[1]), pixels(sys.argv[2])
print("yes" if a == b else "no (%d of %d bytes differ)" % (sum(x != y for x, y in zip(a[1], b[1])), len(b[1])))
PY
)
echo "clicks on \"...\" that did nothing: $missed of $loads"
echo "peak resident memory: $peak KiB"
echo "growth over the last $((loads - half)) loads: $growth KiB"
echo "last preview exact: $exact"
[ "$missed" -eq 0 ] && [ "$exact" = yes ]
