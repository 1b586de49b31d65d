#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh build
cmake -S . -B build-app -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRENEL_BUILD_TESTS=OFF -DTAVRENEL_BUILD_BENCHMARKS=OFF
cmake --build build-app -j"$(nproc)" --target tavrenel-edit
exec build-app/app/tavrenel-edit "$@"
