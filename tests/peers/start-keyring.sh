#!/usr/bin/env bash
# Sourced by with-private-session.sh inside its private D-Bus session:
# starts a Secret Service of our own (gnome-keyring-daemon) with its keyrings
# in a temporary folder, unlocks its default "login" collection with a fixed
# password, and stops it again when the session's shell exits. The user's
# own keyrings are never opened.

norvane_keyring_dir=$(mktemp -d "${TMPDIR:-/tmp}/norvane-keyring.XXXXXX")
norvane_keyring_pid=

norvane_stop_keyring() {
  if [ -n "$norvane_keyring_pid" ]; then
    kill "$norvane_keyring_pid" 2>/dev/null || true
    wait "$norvane_keyring_pid" 2>/dev/null || true
  fi
  rm -rf "$norvane_keyring_dir" 2>/dev/null || true
}
trap norvane_stop_keyring EXIT

norvane_secrets_on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}

norvane_start_keyring() {
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    echo "start-keyring.sh: no private session bus; the keyring tests will fail" >&2
    return 0
  fi
  if ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
    echo "start-keyring.sh: gnome-keyring-daemon is not installed; the keyring tests will fail" >&2
    return 0
  fi
  mkdir -p "$norvane_keyring_dir/home" "$norvane_keyring_dir/data" "$norvane_keyring_dir/run"
  chmod 700 "$norvane_keyring_dir" "$norvane_keyring_dir/run"
  # --unlock reads the login keyring's password from stdin and creates that
  # keyring, unlocked, when it does not exist yet.
  printf 'norvane-test-keyring' | env HOME="$norvane_keyring_dir/home" \
    XDG_DATA_HOME="$norvane_keyring_dir/data" XDG_RUNTIME_DIR="$norvane_keyring_dir/run" \
    gnome-keyring-daemon --foreground --unlock --components=secrets \
    >"$norvane_keyring_dir/env" 2>"$norvane_keyring_dir/log" &
  norvane_keyring_pid=$!

  local tries=0
  until norvane_secrets_on_bus; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$norvane_keyring_pid" 2>/dev/null; then
      echo "start-keyring.sh: the Secret Service did not start:" >&2
      cat "$norvane_keyring_dir/log" >&2 || true
      return 0
    fi
    sleep 0.1
  done

  # Export what the daemon printed (NAME=value lines), without running it.
  local line
  while IFS= read -r line; do
    if [[ "$line" =~ ^[A-Z_][A-Z0-9_]*=.*$ ]]; then
      export "${line?}"
    fi
  done <"$norvane_keyring_dir/env"

  # The default collection must take and give back an item without a prompt.
  local probe=norvane-keyring-check-$$
  if printf 'check' | secret-tool store --label="$probe" norvane-check "$probe" 2>>"$norvane_keyring_dir/log" &&
    [ "$(secret-tool lookup norvane-check "$probe" 2>>"$norvane_keyring_dir/log")" = "check" ]; then
    secret-tool clear norvane-check "$probe" 2>/dev/null || true
  else
    echo "start-keyring.sh: the keyring's default collection does not store items:" >&2
    cat "$norvane_keyring_dir/log" >&2 || true
  fi
}

norvane_start_keyring
