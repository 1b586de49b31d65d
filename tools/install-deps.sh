#!/usr/bin/env bash
# Installs the Debian packages the build needs, skipping the ones present.
# Usage: tools/install-deps.sh [build|test|bench|fuzz|format|package]...
set -euo pipefail

# Qt's translation tools and its own translations (the editor's languages),
# help2man for the manual pages. libheif-dev brings the HEVC decoder and
# encoder (libde265, x265) with it.
packages=(cmake make g++ pkg-config qt6-base-dev libjpeg62-turbo-dev
    libpng-dev libgif-dev libwebp-dev libtiff-dev libheif-dev libavif-dev libjxl-dev liblcms2-dev
    fonts-dejavu-core fonts-liberation2
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n help2man)
for what in "$@"; do
    case "$what" in
    build) ;;
    # Xvfb and openbox: the tests that need a real X server with a window manager.
    # heif-enc and heif-convert (libheif-examples): the HEIF tests' pictures and
    # peer. The AVIF and JPEG XL tools (avifenc, avifdec, cjxl, djxl) make the
    # committed test pictures again (tools/make-avif-jxl-fixtures.sh).
    test) packages+=(libgtest-dev libbenchmark-dev xvfb openbox libheif-examples libavif-bin libjxl-tools) ;;
    # The peers the benchmarks hold tavrenel-export against (vips and
    # vipsthumbnail, dwebp, djpeg, heif-convert); prlimit for tools/check-hostile.sh;
    # xdotool, xwininfo (x11-utils), ImageMagick and python3 for
    # tools/bench-typed-loads.sh.
    bench) packages+=(libbenchmark-dev libvips-tools webp libjpeg-turbo-progs libheif-examples
        util-linux xvfb openbox xdotool x11-utils imagemagick python3) ;;
    fuzz) packages+=(clang libclang-rt-dev) ;;
    format) packages+=(clang-format) ;;
    # The package checks of .ci/run: lintian, hardening-check (devscripts),
    # appstreamcli, desktop-file-validate, man.
    package) packages+=(lintian devscripts appstream desktop-file-utils man-db) ;;
    *) echo "install-deps: unknown set '$what'" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
