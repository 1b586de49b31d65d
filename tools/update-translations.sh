#!/usr/bin/env bash
# Brings translations/*.ts up to date with the texts in the editor's sources
# (lupdate over every source of the editor's windows): new texts appear as
# unfinished entries to translate, texts gone from the sources are dropped.
# Usage: tools/update-translations.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" >/dev/null
cmake --build "$build" --target update_translations
