#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the program and the tests need, and
# generates the locales the tests run the program under. Does nothing when all of them
# are there already.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  libswe-dev swe-basic-data libpugixml-dev libcurl4-openssl-dev libsodium-dev
  # the font configuration, read early at start-up
  libfontconfig-dev
  # the build's tool that emboldens Tahoma Bold's outlines
  libfreetype-dev
  # the window manager's frame events that place the main window
  libxcb1-dev
  # the PNG export's deflate
  zlib1g-dev
  # the session manager's connection (Qt's, through libSM and libICE), whose error
  # handlers the program sets; the tests' own session manager
  libsm-dev libice-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # proxies that the network tests start on loopback ports with their own configuration
  dante-server microsocks tinyproxy
  # the second test build and the fuzz targets, under AddressSanitizer and
  # UndefinedBehaviorSanitizer; llvm gives the reports their source lines (llvm-symbolizer)
  clang libclang-rt-14-dev llvm
  # fonts embedded at configure time
  fonts-wine fonts-comic-neue fonts-dejavu-core fonts-dejavu-extra
  # flags of the languages and cities
  famfamfam-flag-png
  # a window without a desktop, and screenshots of it; random input for the storm test
  xvfb xauth imagemagick xdotool
  # the locales with a decimal comma that the tests start the program under
  locales
)
# Beside C.UTF-8, which the C library always has.
locales=(de_DE.UTF-8 fr_FR.UTF-8)

missing=()
for package in "${packages[@]}"; do
  status="$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)"
  [[ "$status" == ii* ]] || missing+=("$package")
done

# "locale -a" spells de_DE.UTF-8 as de_DE.utf8.
locale_missing() {
  local name="${1%%.*}.utf8"
  ! locale -a 2>/dev/null | grep -qix "$name"
}
missing_locales=()
for name in "${locales[@]}"; do
  locale_missing "$name" && missing_locales+=("$name")
done
((${#missing[@]} == 0 && ${#missing_locales[@]} == 0)) && exit 0

as_root() {
  if [[ "$(id -u)" -eq 0 ]]; then
    env DEBIAN_FRONTEND=noninteractive "$@"
  elif command -v sudo >/dev/null; then
    sudo env DEBIAN_FRONTEND=noninteractive "$@"
  else
    echo "setup.sh: missing packages (${missing[*]}); run as root or install sudo" >&2
    exit 1
  fi
}

generate_locales() {
  local name
  # Listed in /etc/locale.gen, so that a later locale-gen keeps them.
  for name in "${missing_locales[@]}"; do
    if ! grep -qx "$name UTF-8" /etc/locale.gen 2>/dev/null; then
      if grep -qx "# *$name UTF-8" /etc/locale.gen 2>/dev/null; then
        as_root sed -i "s/^# *$name UTF-8\$/$name UTF-8/" /etc/locale.gen
      else
        echo "$name UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
      fi
    fi
  done
  as_root locale-gen
  for name in "${missing_locales[@]}"; do
    if locale_missing "$name"; then
      echo "setup.sh: the locale $name could not be generated" >&2
      exit 1
    fi
  done
}

if ((${#missing[@]} == 0)); then
  echo "setup.sh: generating the locales ${missing_locales[*]}"
  generate_locales
  exit 0
fi

echo "setup.sh: installing ${missing[*]}"
as_root apt-get update
as_root apt-get install -y --no-install-recommends "${missing[@]}"
missing_locales=()
for name in "${locales[@]}"; do
  locale_missing "$name" && missing_locales+=("$name")
done
if ((${#missing_locales[@]} > 0)); then
  echo "setup.sh: generating the locales ${missing_locales[*]}"
  generate_locales
fi

# The tests run the proxies themselves; the packages' system services are not wanted.
for service in danted tinyproxy microsocks; do
  if command -v systemctl >/dev/null && [[ -d /run/systemd/system ]]; then
    as_root systemctl disable --now "$service" 2>/dev/null || true
  elif [[ -x /etc/init.d/$service ]]; then
    as_root /etc/init.d/"$service" stop 2>/dev/null || true
    if command -v update-rc.d >/dev/null; then as_root update-rc.d "$service" disable 2>/dev/null || true; fi
  fi
done
