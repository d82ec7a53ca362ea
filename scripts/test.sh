#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; fails when any test fails.
# Then builds the tests a second time with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (into "$BUILD_DIR-asan") and runs them all again there:
# one report of either fails the run.
# Arguments go to ctest, which knows each test binary as one test (for instance
# -R '^astro_tests' for astro_tests and astro_tests_de_DE; one suite of a binary:
# build/tests/astro/astro_tests --gtest_filter='Planets.*'). MORVALITH_SANITIZE=0 skips the
# sanitizer build.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"
jobs="$(nproc)"
# ccache then keys on paths inside the repository, so both builds hit a kept cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"

bash "$root/scripts/setup.sh"
# A new warning in our code fails both builds.
bash "$root/scripts/build.sh" -DMORVALITH_WERROR=ON

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j "$jobs" "$@"

[[ "${MORVALITH_SANITIZE:-1}" == 0 ]] && exit 0

asan_dir="$BUILD_DIR-asan"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
# -O1 keeps the instrumented build and its run short; -g1 is enough for the stacks.
CC=clang CXX=clang++ cmake -S "$root" -B "$asan_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g1 -fno-omit-frame-pointer $sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS_SANITIZE="$sanitize" \
  -DCMAKE_SHARED_LINKER_FLAGS_SANITIZE="$sanitize" \
  -DMORVALITH_BENCH=OFF -DMORVALITH_TESTS=ON -DMORVALITH_FUZZ=ON -DMORVALITH_WERROR=ON
cmake --build "$asan_dir"

# allocator_may_return_null: the tests of failed allocations need a null back, not an abort.
# Leaks of Qt's own start-up and platform plugins are suppressed by name in
# lsan.supp; a leak in our code still fails.
export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
ctest --test-dir "$asan_dir" --output-on-failure --no-tests=error -j "$jobs" "$@"

# The readers of outside files, fuzzed for a bounded time in the same instrumented build.
FUZZ_BUILD_DIR="$asan_dir" bash "$root/scripts/fuzz.sh"
