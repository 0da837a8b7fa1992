#!/usr/bin/env bash
# Starts the local game server on loopback and the game against it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/bin
state=$root/.run
mkdir -p "$state/server" "$state/client"
otp_log=$state/otp.log
: >"$otp_log"

"$bin/vandrel-server" --db "$state/server/game.db" --port 0 --otp-log "$otp_log" >"$state/server.out" 2>"$state/server.err" &
server_pid=$!
# One-time passwords show here as the server sends them, so sign-in needs no second terminal.
tail -n 0 -F "$otp_log" 2>/dev/null &
tail_pid=$!
trap 'kill $server_pid $tail_pid 2>/dev/null || true' EXIT INT TERM

url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^listening on \(http:\/\/[^ ]*\).*/\1/p' "$state/server.out" | head -n 1)
  [ -n "$url" ] && break
  kill -0 $server_pid 2>/dev/null || { echo "vandrel-server did not start:" >&2; cat "$state/server.err" >&2; exit 1; }
  sleep 0.1
done
[ -n "$url" ] || { echo "vandrel-server did not report its address" >&2; exit 1; }

echo "Game server: $url (data in $state/server)"
# The browser version, where `make web` has built it, from the same server.
[ -f "$root/build-web/play/index.html" ] && echo "In a browser: $url/play/"
echo "One-time passwords appear below as they are sent (and in $otp_log)"

mode=()
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running headless (Ctrl+C to stop)."
  mode=(--headless)
fi
"$bin/vandrel" "${mode[@]}" --data-dir "$state/client" --server "$url" "$@"
