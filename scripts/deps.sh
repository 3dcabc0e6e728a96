#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages Norvane needs to build, run and
# test, skipping those already present. Sourced by run.sh and test.sh.
set -euo pipefail

NORVANE_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libsqlite3-dev sqlite3 libcurl4-openssl-dev libsecret-1-dev
  libgtest-dev libgmock-dev python3
  fonts-dejavu-core libnotify-bin xdg-utils
  dbus dbus-bin gnome-keyring libsecret-tools
  apache2
  # The tools: ping and arp for the device finder, ip for the test
  # namespaces its scans run in, MariaDB's server and client library for
  # the MySQL browser, xlrd to read back the spreadsheets it writes.
  iputils-ping net-tools iproute2
  mariadb-server libmariadb-dev
  python3-xlrd
  # The sanitizer build and the fuzz targets: clang with its libFuzzer and
  # sanitizer runtimes, and llvm's symbolizer for readable reports.
  clang libclang-rt-14-dev llvm-14
)

norvane_missing_packages() {
  local pkg missing=()
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]:-}"
}

norvane_install_packages() {
  local missing
  missing=$(norvane_missing_packages "$@")
  [ -z "$missing" ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
      echo "Need root or sudo to install: $missing" >&2; return 1; fi
  fi
  echo "Installing: $missing"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # shellcheck disable=SC2086
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

norvane_install_packages "${NORVANE_PACKAGES[@]}"
