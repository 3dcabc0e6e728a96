#!/usr/bin/env bash
# Starts and stops a private Apache httpd with mod_status on 127.0.0.1, for
# the tests of the Apache sensor. Everything it writes stays in DIR.
#
#   apache-peer.sh start DIR PORT   writes DIR/httpd.conf, starts httpd and
#                                   waits (at most 15 s) until
#                                   /server-status?auto answers
#   apache-peer.sh stop DIR         stops it and waits (at most 15 s) until
#                                   the server has gone
set -euo pipefail

httpd=${NORVANE_APACHE_BIN:-/usr/sbin/apache2}
modules=${NORVANE_APACHE_MODULES:-/usr/lib/apache2/modules}
wait_steps=150   # of 0.1 s

usage() {
  echo "usage: $0 start DIR PORT | stop DIR" >&2
  exit 2
}

# Asks the server for its status page over bash's own TCP redirection;
# succeeds when the answer holds the status figures.
answers() {
  local port=$1 reply
  reply=$(timeout 2 bash -c '
    exec 3<>"/dev/tcp/127.0.0.1/$1" || exit 1
    printf "GET /server-status?auto HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n" >&3
    cat <&3' _ "$port" 2>/dev/null) || return 1
  [[ $reply == *"Total Accesses"* ]]
}

write_config() {
  local dir=$1 port=$2 account=""
  if [ "$(id -u)" -eq 0 ]; then
    # httpd refuses to serve as root; its workers run as www-data.
    account=$'User www-data\nGroup www-data'
  fi
  cat >"$dir/httpd.conf" <<EOF
ServerRoot "$dir"
DefaultRuntimeDir "$dir/run"
PidFile "$dir/run/httpd.pid"
ServerName 127.0.0.1
Listen 127.0.0.1:$port
LoadModule mpm_event_module $modules/mod_mpm_event.so
LoadModule authz_core_module $modules/mod_authz_core.so
LoadModule status_module $modules/mod_status.so
$account
ErrorLog "$dir/error.log"
LogLevel warn
Timeout 10
KeepAlive Off
StartServers 1
ServerLimit 2
ThreadLimit 8
ThreadsPerChild 8
MinSpareThreads 1
MaxSpareThreads 16
MaxRequestWorkers 16
DocumentRoot "$dir/htdocs"
<Directory />
    AllowOverride None
    Require all denied
</Directory>
<Directory "$dir/htdocs">
    AllowOverride None
    Require all granted
</Directory>
ExtendedStatus On
<Location /server-status>
    SetHandler server-status
    Require all granted
</Location>
EOF
}

start() {
  local dir=$1 port=$2
  [[ $port =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] || usage
  mkdir -p "$dir/run" "$dir/htdocs"
  # The workers (www-data when started as root) must reach the documents.
  chmod 0755 "$dir" "$dir/run" "$dir/htdocs"
  echo "Norvane test page" >"$dir/htdocs/index.html"
  chmod 0644 "$dir/htdocs/index.html"
  write_config "$dir" "$port"
  "$httpd" -f "$dir/httpd.conf" -k start
  local i
  for ((i = 0; i < wait_steps; i++)); do
    if answers "$port"; then
      echo "$port"
      return 0
    fi
    sleep 0.1
  done
  echo "httpd did not answer on 127.0.0.1:$port" >&2
  [ -f "$dir/error.log" ] && tail -n 20 "$dir/error.log" >&2
  stop "$dir" || true
  return 1
}

stop() {
  local dir=$1 pidfile="$1/run/httpd.pid" pid i
  [ -f "$pidfile" ] || return 0
  pid=$(cat "$pidfile")
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  "$httpd" -f "$dir/httpd.conf" -k stop 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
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
  start) [ $# -eq 3 ] || usage; start "$(realpath -m "$2")" "$3" ;;
  stop) [ $# -eq 2 ] || usage; stop "$(realpath -m "$2")" ;;
  *) usage ;;
esac
