#!/usr/bin/env bash
# Runs the save cases that rest on read-only permissions as the unprivileged
# user "nobody". Root writes through read-only permissions, so under root
# (as CI runs) those cases skip in the ordinary test run and check nothing.
# Needs root (setpriv changes the user) and an optimised build in build/
# (tools/test.sh); where nobody cannot reach that build, the test program is
# built again in a copy of the sources under /tmp.
# Usage: tools/test-unprivileged.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
    echo "test-unprivileged: not root; the ordinary test run already ran these cases"
    exit 0
fi

user=nobody
group=$(id -gn "$user")
test_program=tests/export/export_tests
cases='*read_only*'
as_user() {
    env -u XDG_RUNTIME_DIR HOME=/tmp QT_QPA_PLATFORM=offscreen \
        setpriv --reuid="$user" --regid="$group" --clear-groups --reset-env -- \
        env QT_QPA_PLATFORM=offscreen TMPDIR=/tmp "$@"
}

root_dir=$PWD
build_dir=$root_dir/build
# The program, and the golden files it reads from the sources.
if ! as_user test -x "$build_dir/$test_program" -a -r "$root_dir/tests/export/data/title1.ani"; then
    stage=$(mktemp -d /tmp/tavrenel-unprivileged.XXXXXX)
    trap 'rm -rf "$stage"' EXIT
    echo "test-unprivileged: $user cannot reach $build_dir; building in $stage"
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$stage"
    else
        tar --exclude='./build*' -cf - . | tar -xf - -C "$stage"
    fi
    chmod -R a+rX "$stage"
    root_dir=$stage
    build_dir=$stage/build
    cmake -S "$root_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTAVRENEL_BUILD_BENCHMARKS=OFF -DTAVRENEL_WERROR=ON >/dev/null
    cmake --build "$build_dir" -j"$(nproc)" --target export_tests
    chmod -R a+rX "$build_dir"
fi

log=$(mktemp)
status=0
as_user "$build_dir/$test_program" --gtest_filter="$cases" >"$log" 2>&1 || status=$?
cat "$log"
passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log")
if [ "$status" -ne 0 ] || grep -q '^\[  SKIPPED \]' "$log" || [ "${passed:-0}" -lt 1 ]; then
    echo "test-unprivileged: the read-only cases did not all run and pass as $user" >&2
    rm -f "$log"
    exit 1
fi
rm -f "$log"
echo "test-unprivileged: $passed read-only case(s) ran and passed as $user"
