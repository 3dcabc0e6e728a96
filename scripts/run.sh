#!/usr/bin/env bash
# Installs what is missing, builds Norvane and starts it. Only the program
# and what it ships (the manual, the notifier tool, the desktop files) are
# built; scripts/test.sh builds the tests and benchmarks. With NORVANE_PREFIX
# set, the program is installed under that folder first (cmake --install)
# and the installed copy is started instead of the one in the build tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
NORVANE_BUILD_TARGETS=norvane "$root/scripts/build.sh"
build=${NORVANE_BUILD_DIR:-$root/build}
program="$build/bin/norvane"
if [ ! -x "$program" ]; then
  echo "The build made no $program; see its output above." >&2
  exit 1
fi
if [ -n "${NORVANE_PREFIX:-}" ]; then
  cmake --install "$build" --prefix "$NORVANE_PREFIX"
  program="$NORVANE_PREFIX/bin/norvane"
fi
exec "$program" "$@"
