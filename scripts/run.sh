#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"

program="$BUILD_DIR/program/morvalith"
if [[ -z "${DISPLAY:-}" ]]; then
  echo "run.sh: no X display (DISPLAY is empty). On a machine without a desktop try:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x800x24' $program" >&2
  exit 1
fi
# X11: the pickers place their windows and the pointer themselves, which Wayland forbids.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}"
exec "$program"
