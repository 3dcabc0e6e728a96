#!/usr/bin/env bash
# Installs what is missing, builds Norvane and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build=${NORVANE_BUILD_DIR:-$root/build}
if [ ! -x "$build/bin/norvane" ]; then
  echo "Built the libraries and tests; the norvane program itself is not part of this build yet."
  exit 0
fi
exec "$build/bin/norvane" "$@"
