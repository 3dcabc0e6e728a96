#!/usr/bin/env bash
# Starts and stops a private MariaDB server on 127.0.0.1, for the MySQL
# browser's tests. Its data, socket and logs stay in DIR; it serves the
# database "norvane_test" to the account "norvane" (password
# "norvane-test-password", SELECT only), and root through DIR's socket.
#
#   mariadb-peer.sh start DIR PORT [TEMPLATE]
#       initialises DIR (from TEMPLATE, an initialised data folder that is
#       made the first time it is missing, when given), starts the server
#       and waits (at most 30 s) until it answers
#   mariadb-peer.sh stop DIR
#       stops it and waits (at most 30 s) until it has gone
#   mariadb-peer.sh sql DIR          runs standard input as root
set -euo pipefail

server=${NORVANE_MARIADB_BIN:-/usr/sbin/mariadbd}
install_db=${NORVANE_MARIADB_INSTALL_DB:-/usr/bin/mariadb-install-db}
client=${NORVANE_MARIADB_CLIENT:-/usr/bin/mariadb}
wait_steps=300   # of 0.1 s

usage() {
  echo "usage: $0 start DIR PORT [TEMPLATE] | stop DIR | sql DIR" >&2
  exit 2
}

# mariadbd runs as root only when told to.
account() {
  if [ "$(id -u)" -eq 0 ]; then echo "--user=root"; else echo "--user=$(id -un)"; fi
}

initialise() {
  local data=$1
  mkdir -p "$data"
  "$install_db" --no-defaults --datadir="$data" "$(account)" --auth-root-authentication-method=normal \
    --skip-test-db --skip-name-resolve >"$data/../install.log" 2>&1
}

root_sql() {
  "$client" --no-defaults --socket="$1/mysqld.sock" -uroot --batch
}

start() {
  local dir=$1 port=$2 template=${3:-}
  [[ $port =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] || usage
  mkdir -p "$dir"
  if [ -n "$template" ]; then
    # One initialisation for all the servers of a test run.
    mkdir -p "$(dirname "$template")"
    (
      flock 9
      [ -d "$template/mysql" ] || { rm -rf "$template"; initialise "$template"; }
    ) 9>"$template.lock"
    cp -a "$template" "$dir/data"
  else
    initialise "$dir/data"
  fi
  "$server" --no-defaults "$(account)" --datadir="$dir/data" --socket="$dir/mysqld.sock" \
    --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" --port="$port" --bind-address=127.0.0.1 \
    --skip-name-resolve --skip-log-bin --performance-schema=OFF --innodb-buffer-pool-size=16M \
    --max-connections=20 >/dev/null 2>&1 &
  local i
  for ((i = 0; i < wait_steps; i++)); do
    if root_sql "$dir" <<<"SELECT 1" >/dev/null 2>&1; then
      root_sql "$dir" <<'SQL'
CREATE DATABASE norvane_test;
CREATE USER 'norvane'@'127.0.0.1' IDENTIFIED BY 'norvane-test-password';
GRANT SELECT ON norvane_test.* TO 'norvane'@'127.0.0.1';
SQL
      echo "$port"
      return 0
    fi
    sleep 0.1
  done
  echo "mariadbd did not answer on 127.0.0.1:$port" >&2
  [ -f "$dir/error.log" ] && tail -n 20 "$dir/error.log" >&2
  stop "$dir" || true
  return 1
}

stop() {
  local dir=$1 pidfile="$1/mysqld.pid" pid i
  [ -f "$pidfile" ] || return 0
  pid=$(cat "$pidfile")
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  kill -TERM "$pid" 2>/dev/null || true
  for ((i = 0; i < wait_steps; i++)); do
    kill -0 "$pid" 2>/dev/null || { rm -f "$pidfile"; return 0; }
    sleep 0.1
  done
  # It did not go in time: end the server we started, by its own id.
  kill -KILL "$pid" 2>/dev/null || true
  rm -f "$pidfile"
  return 1
}

case "${1:-}" in
  start) [ $# -ge 3 ] && [ $# -le 4 ] || usage; start "$(realpath -m "$2")" "$3" "${4:+$(realpath -m "$4")}" ;;
  stop) [ $# -eq 2 ] || usage; stop "$(realpath -m "$2")" ;;
  sql) [ $# -eq 2 ] || usage; root_sql "$(realpath -m "$2")" ;;
  *) usage ;;
esac
