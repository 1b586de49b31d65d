#!/usr/bin/env bash
# Writes the AVIF and JPEG XL test pictures of tests/preview/data with the
# libraries' own tools (Debian: libavif-bin, libjxl-tools), and what those
# tools' decoders make of them: <name>.avif or <name>.jxl next to
# <name>.expected.png (avifdec or djxl output, 8 or 16 bits a sample). They
# are committed, so that the tests do not depend on the encoders' versions;
# run this only to make them again.
# Usage: tools/make-avif-jxl-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=tests/preview/data
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The sources: an 8-bit gradient with sharp checks (chroma edges), 151 x 139;
# 8-bit RGBA and 16-bit RGB, 61 x 47.
python3 - "$tmp" <<'PY'
import struct, sys, zlib
folder = sys.argv[1]
def png(name, w, h, depth, channels, pixel):
    kind = {3: 2, 4: 6}[channels]
    fmt = '>' + ('B' if depth == 8 else 'H') * channels
    raw = b''.join(b'\0' + b''.join(struct.pack(fmt, *pixel(x, y)) for x in range(w))
                   for y in range(h))
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    with open(f'{folder}/{name}', 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, depth, kind, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
png('rgb8.png', 151, 139, 8, 3,
    lambda x, y: (x * 255 // 150, y * 255 // 138, 40 + 180 * ((x // 9 + y // 7) % 2)))
png('rgba8.png', 61, 47, 8, 4,
    lambda x, y: ((x * 4) % 256, (y * 5) % 256, 200 - 3 * y, (x * 9 + y * 3) % 256))
png('rgb16.png', 61, 47, 16, 3,
    lambda x, y: ((x * 1097 + y * 31) % 65536, (y * 1391 + x * 13) % 65536, ((x + y) * 523) % 65536))
PY

avif() { # name, source, avifenc options...
    local name=$1 source=$2
    shift 2
    avifenc -s 6 "$@" "$tmp/$source" "$out/$name.avif" >/dev/null
    avifdec "$out/$name.avif" "$out/$name.expected.png" >/dev/null
}
avif avif-lossy8 rgb8.png --min 20 --max 30 -y 420
avif avif-lossless10 rgb16.png -l -d 10
avif avif-lossless12 rgb16.png -l -d 12
avif avif-alpha8 rgba8.png --min 10 --max 20 -y 444
# avifdec leaves the rotation and the mirror to its user: the expected
# pictures are stored as the file stores them.
avif avif-irot1-imir1 rgb8.png --min 20 --max 30 -y 420 --irot 1 --imir 1
avif avif-irot3 rgba8.png --min 20 --max 30 -y 420 --irot 3
avif avif-imir0 rgba8.png --min 20 --max 30 -y 422 --imir 0

jxl() { # name, source, cjxl options...
    local name=$1 source=$2
    shift 2
    cjxl "$tmp/$source" "$out/$name.jxl" "$@" >/dev/null 2>&1
    djxl "$out/$name.jxl" "$out/$name.expected.png" >/dev/null 2>&1
}
jxl jxl-lossy8 rgb8.png -d 1 -e 7
jxl jxl-lossless16 rgb16.png -d 0 -e 3
jxl jxl-alpha8 rgba8.png -d 1 -e 7

# An AVIF carrying an ICC profile: the one djxl wrote into its output above.
python3 - "$out" <<'PY'
import struct, sys, zlib
out = sys.argv[1]
png = open(f'{out}/jxl-lossy8.expected.png', 'rb').read()
i = 8
while i < len(png):
    n = struct.unpack('>I', png[i:i + 4])[0]
    if png[i + 4:i + 8] == b'iCCP':
        data = png[i + 8:i + 8 + n]
        open(f'{out}/profile.icc', 'wb').write(zlib.decompress(data.split(b'\0', 1)[1][1:]))
    i += 12 + n
PY
avifenc -s 6 --min 20 --max 30 -y 420 --icc "$out/profile.icc" "$tmp/rgba8.png" "$out/avif-icc.avif" >/dev/null

# Small files of large pictures, for the caps and the hostile table: flat
# 8000 x 6000 (48 megapixels) and 2896 x 2896 (8.4, the JPEG XL cap), 1672 x
# 1672 with alpha (2.8, the cap with alpha).
python3 - "$tmp" <<'PY'
import struct, sys, zlib
folder = sys.argv[1]
def flat(name, w, h, alpha):
    px = lambda y: bytes([(y // 40) % 256, 90, (y // 30) % 256] + ([200] if alpha else []))
    raw = b''.join(b'\0' + px(y) * w for y in range(h))
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    with open(f'{folder}/{name}', 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6 if alpha else 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))
flat('48mp.png', 8000, 6000, False)
flat('48mp-alpha.png', 8000, 6000, True)
flat('8mp.png', 2896, 2896, False)
flat('8mp-alpha.png', 2896, 2896, True)
flat('2.8mp-alpha.png', 1672, 1672, True)
PY
large() { # file, source, encoder and its options...
    local file=$1 source=$2 encoder=$3
    shift 3
    if [ "$encoder" = avifenc ]; then
        avifenc -s 10 --min 40 --max 63 -j 2 "$@" "$tmp/$source" "$out/$file" >/dev/null
    else
        cjxl "$tmp/$source" "$out/$file" "$@" >/dev/null 2>&1
    fi
}
large avif-48mp.avif 48mp.png avifenc -y 420
large avif-48mp-alpha.avif 48mp-alpha.png avifenc -y 420
large avif-48mp-10bit.avif 48mp.png avifenc -y 420 -d 10
large jxl-48mp.jxl 48mp.png cjxl -e 1 -d 4
large jxl-8mp.jxl 8mp.png cjxl -e 7 -d 1
large jxl-8mp-alpha.jxl 8mp-alpha.png cjxl -e 7 -d 1
large jxl-8mp-noise.jxl 8mp.png cjxl -e 7 -d 1 --photon_noise=ISO6400
large jxl-8mp-lossless.jxl 8mp.png cjxl -e 3 -d 0
large jxl-2.8mp-noise-alpha.jxl 2.8mp-alpha.png cjxl -e 7 -d 1 --photon_noise=ISO6400
ls -l "$out"/avif-* "$out"/jxl-*
