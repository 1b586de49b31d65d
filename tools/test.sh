#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every
# test twice: once in an optimised build and once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh test
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRENEL_BUILD_TESTS=ON -DTAVRENEL_BUILD_BENCHMARKS=ON -DTAVRENEL_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVRENEL_SANITIZE=ON -DTAVRENEL_BUILD_TESTS=ON -DTAVRENEL_BUILD_BENCHMARKS=OFF -DTAVRENEL_WERROR=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --no-tests=error --output-on-failure -j"$jobs"
