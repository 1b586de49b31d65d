#!/usr/bin/env bash
# Counts mixed strip sets (files of different runs side by side) that
# tavrenel-export leaves in a folder:
#  - concurrent pairs: two exports into one fresh folder at once, one with
#    every slider at +100 and one at -100; the set must be one of the two;
#  - killed runs: an export over an earlier set, killed (SIGKILL) after a
#    random delay; the folder is looked at right away, and again after the
#    next export into it (of another pattern), which finishes or undoes what
#    the killed one left. Both looks are counted.
# Usage: tools/mixed-sets.sh [tavrenel-export] [pairs] [kills] [picture]
set -euo pipefail
cd "$(dirname "$0")/.."

program=${1:-build/app/tavrenel-export}
pairs=${2:-400}
kills=${3:-111}
picture=${4:-tests/cli/data/skin.bmp}
program=$(realpath "$program")
picture=$(realpath "$picture")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The two reference sets, each written alone.
mkdir "$work/up" "$work/down"
"$program" --title 100 --backgrnd 100 --soft 100 --out "$work/up" "$picture"
"$program" --title -100 --backgrnd -100 --soft -100 --out "$work/down" "$picture"

# up, down, mixed or missing, for the pattern-1 set in a folder.
set_in() {
    local folder=$1 up=0 down=0 f
    for f in title0.ani backgrnd0.ani soft0.ani; do
        if cmp -s "$folder/$f" "$work/up/$f"; then
            up=$((up + 1))
        elif cmp -s "$folder/$f" "$work/down/$f"; then
            down=$((down + 1))
        fi
    done
    if ((up == 3)); then echo up; elif ((down == 3)); then echo down;
    elif ((up + down == 0)); then echo missing; else echo mixed; fi
}

concurrent_mixed=0
concurrent_failed=0
for ((i = 0; i < pairs; i++)); do
    d="$work/pair$i"
    mkdir "$d"
    "$program" --title 100 --backgrnd 100 --soft 100 --out "$d" "$picture" & a=$!
    "$program" --title -100 --backgrnd -100 --soft -100 --out "$d" "$picture" & b=$!
    wait "$a" || concurrent_failed=$((concurrent_failed + 1))
    wait "$b" || concurrent_failed=$((concurrent_failed + 1))
    [[ $(set_in "$d") == mixed ]] && concurrent_mixed=$((concurrent_mixed + 1))
    rm -rf "$d"
done
echo "concurrent pairs: $pairs, mixed sets: $concurrent_mixed, failed runs: $concurrent_failed"

# How long one export takes here, so that the kills spread over all of it.
start=$(date +%s%N)
"$program" --title 100 --backgrnd 100 --soft 100 --out "$work/up" "$picture"
runtime_us=$((($(date +%s%N) - start) / 1000))

mixed_now=0
record_now=0
mixed_after=0
leftovers_after=0
followup_failed=0
for ((i = 0; i < kills; i++)); do
    d="$work/kill$i"
    mkdir "$d"
    cp "$work/down/"*.ani "$d/"
    "$program" --title 100 --backgrnd 100 --soft 100 --out "$d" "$picture" & p=$!
    delay_us=$((RANDOM * 32768 + RANDOM))
    delay_us=$((delay_us % (runtime_us + 1)))
    sleep "$(printf '0.%06d' "$delay_us")"
    kill -9 "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
    [[ $(set_in "$d") == mixed ]] && mixed_now=$((mixed_now + 1))
    [[ -e "$d/.tavrenel-edit.commit" ]] && record_now=$((record_now + 1))
    "$program" --pattern 4 --out "$d" "$picture" || followup_failed=$((followup_failed + 1))
    [[ $(set_in "$d") == mixed ]] && mixed_after=$((mixed_after + 1))
    extra=$(find "$d" -mindepth 1 ! -name '*[0-3].ani' | wc -l)
    ((extra > 0)) && leftovers_after=$((leftovers_after + 1))
    rm -rf "$d"
done
echo "killed runs: $kills (one export takes ${runtime_us} us here)"
echo "  right after the kill: mixed sets $mixed_now, commit records $record_now"
echo "  after the next export into the folder: mixed sets $mixed_after, folders with leftovers $leftovers_after, failed exports $followup_failed"
