#!/usr/bin/env bash
# Installs, builds and runs every test, under a virtual display for the interface tests; then
# runs the whole suite again in a build checked for memory faults and undefined behaviour.
set -euo pipefail

cd "$(dirname "$0")/.."
scripts/setup.sh "${1:-Release}"
python3 scripts/check-layering.py
xvfb-run --auto-servernum --server-args="-screen 0 1920x1200x24" \
    ctest --test-dir build --output-on-failure

# The sanitized build has a folder of its own and only what the suite runs: the tests, the
# plug-ins they load and the programs they start.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=time_macros
# A fault stops the program that made it; a leak fails it too, except what the system's
# font, X and sound libraries keep until the process ends (tests/LeakSanitizer.supp).
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/LeakSanitizer.supp:print_suppressions=0"
# Optimised a little and with line tables only: the checks see the same faults, and the build
# takes a third of what a fully optimised one with full debug information takes.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQLN52_SANITIZE=address,undefined \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG"
cmake --build build-asan --target qln52_tests
xvfb-run --auto-servernum --server-args="-screen 0 1920x1200x24" \
    ctest --test-dir build-asan --output-on-failure
