#!/usr/bin/env bash
# Builds the chart document fuzz target with clang into $FUZZ_BUILD_DIR (default:
# build-fuzz/) and runs it for $FUZZ_SECONDS (default 60); fails on a finding.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DMORVALITH_FUZZ=ON -DMORVALITH_TESTS=OFF -DMORVALITH_BENCH=OFF
cmake --build "$build_dir" --target chart_document_fuzz ${FUZZ_JOBS:+-j "$FUZZ_JOBS"}

# The grown corpus stays in the build folder; the seeds are never written to.
corpus="$build_dir/chart_documents_corpus"
mkdir -p "$corpus"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
"$build_dir/tests/fuzz/chart_document_fuzz" "$corpus" "$root/tests/fuzz/chart_documents" \
  -dict="$root/tests/fuzz/chart_documents.dict" -max_total_time="$seconds" -timeout=10
