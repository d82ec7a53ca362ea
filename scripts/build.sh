#!/usr/bin/env bash
# Configures and builds everything with Ninja into $BUILD_DIR (default: build/ in the
# repository). The program lands in $BUILD_DIR/program. Arguments go to the configure
# step (for instance -DMORVALITH_WERROR=ON).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"

cmake -S "$root" -B "$build_dir" -G Ninja "$@"
cmake --build "$build_dir"
