#!/usr/bin/env bash
# Installs what is missing, builds Norvane and runs every test with ctest.
# The tests start their own peers on loopback (tests/peers/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build=${NORVANE_BUILD_DIR:-$root/build}
cd "$build"
# The account-password tests need a Secret Service: they get a private D-Bus
# session with an unlocked keyring of their own, never the user's.
exec "$root/tests/peers/with-private-session.sh" \
  ctest --output-on-failure --timeout 300 --parallel "$(nproc)" "$@"
