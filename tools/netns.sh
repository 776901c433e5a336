#!/usr/bin/env bash
# Network namespaces for network play between game processes (root only),
# on a bridge with no route out of it:
#   tools/netns.sh up N        N namespaces velkor-ns1..N at 10.77.0.1..N/24,
#                              each with a default route (255.255.255.255 works)
#   tools/netns.sh exec I CMD  runs CMD in namespace I (as the calling user
#                              when run through sudo)
#   tools/netns.sh down        removes them and the bridge
# A demonstration run by hand (tools/netplay.py session --netns), not a test.
set -euo pipefail
bridge=velkor-br0
case "${1:-}" in
up)
    n=${2:?count}
    ip link add "$bridge" type bridge
    ip link set "$bridge" up
    for i in $(seq 1 "$n"); do
        ns=velkor-ns$i
        ip netns add "$ns"
        ip link add "velkor-v$i" type veth peer name eth0 netns "$ns"
        ip link set "velkor-v$i" master "$bridge" up
        ip -n "$ns" addr add "10.77.0.$i/24" broadcast 10.77.0.255 dev eth0
        ip -n "$ns" link set eth0 up
        ip -n "$ns" link set lo up
        ip -n "$ns" route add default dev eth0
    done
    ;;
exec)
    i=${2:?index}
    shift 2
    if [ -n "${SUDO_USER:-}" ]; then
        exec ip netns exec "velkor-ns$i" sudo -E -u "$SUDO_USER" "$@"
    fi
    exec ip netns exec "velkor-ns$i" "$@"
    ;;
down)
    for ns in $(ip netns list | awk '/^velkor-ns/ {print $1}'); do ip netns del "$ns"; done
    ip link del "$bridge" 2>/dev/null || true
    ;;
*)
    echo "usage: $0 up N | exec I CMD... | down" >&2
    exit 2
    ;;
esac
