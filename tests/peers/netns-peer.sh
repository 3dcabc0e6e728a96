#!/usr/bin/env bash
# Builds and removes the small network the device finder's tests scan: a
# scanning namespace with a bridge (192.0.2.1/24, no default route) and two
# host namespaces on it with fixed hardware addresses, which answer pings,
# broadcast ones included. The scanning namespace resolves names from its
# own hosts file (alpha.test for the first host) and asks a resolver on its
# own loopback for the rest, where none listens; its neighbour look-ups give
# up after 100 ms. Nothing leaves the namespaces. Needs root.
#
#   netns-peer.sh up NAME     builds NAME-scan, NAME-h1 and NAME-h2 (and
#                             removes what a test that died left behind)
#   netns-peer.sh down NAME   removes them and their files
set -euo pipefail

ip=${NORVANE_IP_BIN:-ip}
network=192.0.2
hosts=(h1 h2)
host_numbers=(11 12)
host_macs=(02:00:00:00:00:11 02:00:00:00:00:12)

usage() {
  echo "usage: $0 up NAME | down NAME" >&2
  exit 2
}

valid_name() {
  [[ $1 =~ ^norvane-[0-9]+-[A-Za-z0-9]+$ ]]
}

remove() {
  local name=$1 ns
  for ns in "$name-scan" "$name-h1" "$name-h2"; do
    "$ip" netns del "$ns" 2>/dev/null || true
    rm -rf "/etc/netns/$ns"
  done
  rmdir /etc/netns 2>/dev/null || true
}

# Namespaces of test processes that are gone (their id is in the name).
remove_stale() {
  local ns pid
  for ns in $("$ip" netns list 2>/dev/null | awk '{print $1}'); do
    [[ $ns =~ ^(norvane-([0-9]+)-[A-Za-z0-9]+)-(scan|h1|h2)$ ]] || continue
    pid=${BASH_REMATCH[2]}
    kill -0 "$pid" 2>/dev/null || remove "${BASH_REMATCH[1]}"
  done
}

up() {
  local name=$1 scan="$1-scan" i ns
  remove_stale
  remove "$name"
  trap 'remove "$name"' ERR
  "$ip" netns add "$scan"
  "$ip" -n "$scan" link set lo up
  "$ip" -n "$scan" link add nvbr type bridge stp_state 0
  "$ip" -n "$scan" addr add "$network.1/24" dev nvbr
  "$ip" -n "$scan" link set nvbr up
  # Unanswered look-ups fail fast, so a ping to an absent host ends soon.
  "$ip" netns exec "$scan" sysctl -q -w net.ipv4.neigh.nvbr.retrans_time_ms=100 \
    net.ipv4.neigh.nvbr.mcast_solicit=1 net.ipv4.neigh.nvbr.ucast_solicit=1 net.ipv4.neigh.nvbr.app_solicit=0
  for i in 0 1; do
    ns="$name-${hosts[$i]}"
    "$ip" netns add "$ns"
    "$ip" -n "$ns" link set lo up
    "$ip" -n "$scan" link add "nv${hosts[$i]}" type veth peer name eth0 netns "$ns"
    "$ip" -n "$scan" link set "nv${hosts[$i]}" master nvbr up
    "$ip" -n "$ns" link set eth0 address "${host_macs[$i]}"
    "$ip" -n "$ns" addr add "$network.${host_numbers[$i]}/24" dev eth0
    "$ip" -n "$ns" link set eth0 up
    "$ip" netns exec "$ns" sysctl -q -w net.ipv4.icmp_echo_ignore_broadcasts=0
  done
  # "ip netns exec" puts these over /etc/resolv.conf and /etc/hosts.
  mkdir -p "/etc/netns/$scan"
  printf 'nameserver 127.0.0.1\noptions timeout:1 attempts:1\n' >"/etc/netns/$scan/resolv.conf"
  printf '127.0.0.1 localhost\n%s.%s alpha.test\n' "$network" "${host_numbers[0]}" >"/etc/netns/$scan/hosts"
  # The hosts answer before the scan starts.
  for i in 0 1; do
    "$ip" netns exec "$scan" ping -c 1 -W 5 "$network.${host_numbers[$i]}" >/dev/null
  done
  # ...and the scan starts from empty tables on both sides, so the hosts
  # ask for the scanner's address as they answer, as on a quiet network.
  "$ip" -n "$scan" neigh flush dev nvbr
  for i in 0 1; do
    "$ip" -n "$name-${hosts[$i]}" neigh flush dev eth0
  done
  trap - ERR
  echo "$scan"
}

case "${1:-}" in
  up) [ $# -eq 2 ] && valid_name "$2" || usage; up "$2" ;;
  down) [ $# -eq 2 ] && valid_name "$2" || usage; remove "$2" ;;
  *) usage ;;
esac
