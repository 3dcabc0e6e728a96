#!/usr/bin/env bash
# Installs what is missing, builds Norvane and runs every test with ctest;
# then builds and runs the suite again under the sanitizers
# (scripts/sanitize.sh). The tests start their own peers on loopback
# (tests/peers/). Arguments go to both ctest runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== $name: $((SECONDS - start)) s" >&2
}

stage "dependencies" "$root/scripts/deps.sh"
stage "build" "$root/scripts/build.sh"
build=${NORVANE_BUILD_DIR:-$root/build}
# The account-password tests need a Secret Service: they get a private D-Bus
# session with an unlocked keyring of their own, never the user's.
(cd "$build" && stage "suite" "$root/tests/peers/with-private-session.sh" \
  ctest --output-on-failure --timeout 300 --parallel "$(nproc)" "$@")
stage "sanitizer stages" "$root/scripts/sanitize.sh" "$@"
