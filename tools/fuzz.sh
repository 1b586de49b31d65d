#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in build-fuzz/ and runs each in
# turn for the given number of seconds (default 60).
# Usage: tools/fuzz.sh [seconds] [jpeg|bitmap|png|gif|webp|tiff|heif|avif|jxl|colour]...
# (colour: the colour profile conversion, fed raw profiles)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(jpeg bitmap png gif webp tiff heif avif jxl colour)

tools/install-deps.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVRENEL_BUILD_FUZZERS=ON -DTAVRENEL_BUILD_TESTS=OFF -DTAVRENEL_BUILD_BENCHMARKS=OFF
cmake --build build-fuzz -j2 --target fuzz_seeds "${targets[@]/#/fuzz_}"

build-fuzz/fuzz/fuzz_seeds build-fuzz/seeds
status=0
for t in "${targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$t" build-fuzz/artifacts
    echo "== fuzz_$t for ${seconds}s"
    # New inputs go to corpus/<target>; the seeds stay as they are.
    build-fuzz/fuzz/"fuzz_$t" "build-fuzz/corpus/$t" "build-fuzz/seeds/$t" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/artifacts/$t-" || status=$?
done
exit "$status"
