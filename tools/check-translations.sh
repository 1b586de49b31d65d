#!/usr/bin/env bash
# Fails unless every translation in translations/ is complete: up to date
# with the sources (tools/update-translations.sh changes nothing) and without
# unfinished, obsolete or vanished entries. Lists each entry to work on.
# Usage: tools/check-translations.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

before=$(mktemp -d)
trap 'rm -rf "$before"' EXIT
cp translations/*.ts "$before/"
tools/update-translations.sh "$build" >/dev/null

status=0
for ts in translations/*.ts; do
    name=$(basename "$ts")
    if ! cmp -s "$ts" "$before/$name"; then
        echo "$ts: not up to date with the sources; tools/update-translations.sh has now" \
            "updated it (see git diff): translate its new entries and commit it."
        status=1
    fi
    # Entries to work on, in the committed file and after the update.
    problems=$(awk '
        /<name>/ { sub(/.*<name>/, ""); sub(/<\/name>.*/, ""); context = $0 }
        /<source>/ { source = $0; sub(/.*<source>/, "", source); insource = 1 }
        insource && !/<source>/ { source = source "\\n" $0 }
        insource && /<\/source>/ { sub(/<\/source>.*/, "", source); insource = 0 }
        /<translation/ {
            if (match($0, /type="(unfinished|obsolete|vanished)"/)) {
                kind = substr($0, RSTART + 6, RLENGTH - 7)
                printf "  %s: [%s] \"%s\"\n", kind, context, source
            }
        }' "$before/$name" "$ts" | sort -u)
    if [ -n "$problems" ]; then
        echo "$ts: entries not translated or no longer used:"
        echo "$problems"
        status=1
    fi
done
if [ "$status" -eq 0 ]; then
    echo "Translations complete: $(ls translations/*.ts | xargs -n1 basename | tr '\n' ' ')"
fi
exit "$status"
