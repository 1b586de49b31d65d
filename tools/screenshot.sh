#!/usr/bin/env bash
# Renders the editor's main window, as it starts, into assets/screenshot.png
# (or the file given), headless.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh build
cmake -S . -B build-app -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRENEL_BUILD_TESTS=OFF -DTAVRENEL_BUILD_BENCHMARKS=OFF
cmake --build build-app -j"$(nproc)" --target tavrenel-screenshot
output=${1:-assets/screenshot.png}
QT_QPA_PLATFORM=offscreen build-app/app/tavrenel-screenshot "$output"
echo "Wrote $output"
