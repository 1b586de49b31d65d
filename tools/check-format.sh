#!/usr/bin/env bash
# Checks that every C++ file of the project is formatted as .clang-format
# says (clang-format 14, Debian 12's). Lists the files that are not.
# Usage: tools/check-format.sh [clang-format program]
set -euo pipefail
cd "$(dirname "$0")/.."

format=${1:-}
if [ -z "$format" ]; then
    for candidate in clang-format-14 clang-format; do
        if command -v "$candidate" >/dev/null; then
            format=$candidate
            break
        fi
    done
fi
if [ -z "$format" ]; then
    echo "check-format: clang-format not found (tools/install-deps.sh format)" >&2
    exit 2
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.h.in')
else
    mapfile -t files < <(find . -path ./build -prune -o -path './build-*' -prune -o \
        \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' \) -print | sort)
fi

bad=()
for file in "${files[@]}"; do
    if ! "$format" --dry-run --Werror --style=file "$file" >/dev/null 2>&1; then
        bad+=("$file")
    fi
done
if ((${#bad[@]})); then
    echo "check-format: not formatted with $("$format" --version | head -n1):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    echo "run: $format -i <file>..." >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
