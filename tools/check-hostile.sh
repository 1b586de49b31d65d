#!/usr/bin/env bash
# The readers' promise, checked with a wide margin (not a timing test): no
# picture file, however hostile, makes tavrenel-export crash or run away. The
# fuzzers' seed corpora and every file of the hostile table (huge headers,
# decompression bombs, thousands of scans) are written into a temporary
# folder, and tavrenel-export exports each, by default, with --fit and with
# --fit --colour-profile (the file's colour profile used), under
# 10 s of processor time and 1 GiB of address space. Loading (exit 0) and
# refusing (exit 1) are both answers; a run killed by a signal (a crash, or
# the processor limit reached) or any other status fails the check, naming
# the file.
# Usage: tools/check-hostile.sh [build folder]   (default: build, as
# tools/test.sh leaves it: configured with the benchmarks)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
exporter=$build/app/tavrenel-export
if ! command -v prlimit >/dev/null; then
    echo "check-hostile: prlimit not found (Debian package util-linux)" >&2
    exit 2
fi
# Up to date already after tools/test.sh; built here when run on its own.
cmake --build "$build" -j"$(nproc)" --target tavrenel-export hostile_files make_seeds >/dev/null || {
    echo "check-hostile: cannot build the programs in $build (configured with" \
        "-DTAVRENEL_BUILD_BENCHMARKS=ON?)" >&2
    exit 2
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/hostile" "$tmp/out"
"$build/bench/make_seeds" "$tmp/seeds"
"$build/bench/hostile_files" --write "$tmp/hostile"

mapfile -t files < <(find "$tmp/seeds" "$tmp/hostile" -type f | sort)
failed=0
runs=0
for file in "${files[@]}"; do
    # The colour profile road too: what a file's profile costs once used.
    for road in "" --fit "--fit --colour-profile"; do
        status=0
        # No core files: a run stopped at the processor limit would leave one.
        prlimit --cpu=10 --as=$((1 << 30)) --core=0 \
            "$exporter" --out "$tmp/out" $road "$file" >/dev/null 2>"$tmp/errors" || status=$?
        runs=$((runs + 1))
        if ((status > 1)); then
            if ((status > 128)); then
                what="killed by signal $((status - 128)) ($(kill -l $((status - 128)) 2>/dev/null || echo '?'))"
            else
                what="ended with status $status"
            fi
            echo "check-hostile: ${file#"$tmp"/}${road:+ ($road)}: $what: $(head -c 300 "$tmp/errors")" >&2
            failed=$((failed + 1))
        fi
    done
done
echo "check-hostile: ${#files[@]} files, $runs runs of tavrenel-export: $failed killed or failed otherwise"
((failed == 0)) || exit 1
