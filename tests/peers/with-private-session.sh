#!/usr/bin/env bash
# Runs a command inside a private D-Bus session bus with its own unlocked
# keyring, so tests that store secrets never touch the user's keyring.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${NORVANE_PRIVATE_SESSION:-}" ]; then
  export NORVANE_PRIVATE_SESSION=1
  # Services the session starts (the keyring's unlock prompt among them)
  # must never open a window on the user's display.
  unset DISPLAY WAYLAND_DISPLAY
  exec dbus-run-session -- "$0" "$@"
fi
if [ -x "$here/start-keyring.sh" ]; then
  # shellcheck source=/dev/null
  . "$here/start-keyring.sh"
fi
"$@"
