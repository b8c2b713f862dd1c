#!/usr/bin/env bash
# Load run of the reference server on loopback: starts build/release's gym-server on a free
# port with a throwaway data folder, holds connections half sent, and has many clients open a
# new connection for every login (or, with keep-alive, keep theirs) for a while
# (bench/soak/server_soak.cpp); stops the server.
#   scripts/server_soak.sh [seconds=60] [clients=100] [half-open=50] [keep-alive]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
clients=${2:-100}
half=${3:-50}
mode=()
[ "${4:-}" = keep-alive ] && mode=(--keep-alive)
bin=build/release
[ -x "$bin/server/gym-server" ] && [ -x "$bin/bench/server_soak" ] ||
  { echo "server_soak: build the release preset first" >&2; exit 2; }
data=$(mktemp -d)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$bin/server/gym-server" --port "$port" --data-dir "$data" 2>"$data/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$data"' EXIT
for _ in $(seq 100); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1).close()" 2>/dev/null && break
  sleep 0.05
done
status=0
"$bin/bench/server_soak" --port "$port" --seconds "$seconds" --clients "$clients" --half-open "$half" "${mode[@]}" || status=$?
echo "server log: $(wc -l <"$data/server.log") lines"
exit $status
