#!/usr/bin/env bash
# Installs what is missing, builds optimised, and runs every benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh test bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTAVRENEL_BUILD_TESTS=OFF
cmake --build build-bench -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
for b in build-bench/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
