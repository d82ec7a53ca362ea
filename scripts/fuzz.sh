#!/usr/bin/env bash
# Runs the chart document fuzz target for $FUZZ_SECONDS (default 30); fails on a finding.
# It is built in $FUZZ_BUILD_DIR (default: build-asan/), a clang tree configured with
# MORVALITH_FUZZ=ON as scripts/test.sh configures its sanitizer build; a missing tree is
# configured that way here.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${FUZZ_BUILD_DIR:-$root/build-asan}"
seconds="${FUZZ_SECONDS:-30}"

if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  bash "$root/scripts/setup.sh"
  CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja \
    -DMORVALITH_FUZZ=ON -DMORVALITH_TESTS=OFF -DMORVALITH_BENCH=OFF
fi
cmake --build "$build_dir" --target chart_document_fuzz

# The grown corpus stays in the build folder; the seeds are never written to.
corpus="$build_dir/chart_documents_corpus"
mkdir -p "$corpus"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$build_dir/tests/fuzz/chart_document_fuzz" "$corpus" "$root/tests/fuzz/chart_documents" \
  -dict="$root/tests/fuzz/chart_documents.dict" -max_total_time="$seconds" -timeout=10
