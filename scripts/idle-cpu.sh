#!/usr/bin/env bash
# The window's CPU while it sits still, as a system monitor sees it: a private Xvfb, the local
# game server, the real-time client at the sign-in form and then at home (an account made first
# through the headless driver), each measured over SECONDS from /proc/PID/stat.
# Usage: scripts/idle-cpu.sh [SECONDS] (default 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${VANDREL_BIN_DIR:-$root/build/bin}
seconds=${1:-10}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

Xvfb -displayfd 1 -screen 0 1080x1920x24 -nolisten tcp >"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

"$bin/vandrel-server" --db "$work/game.db" --port 0 --otp-log "$work/otp.log" >"$work/server.out" 2>/dev/null &
pids+=($!)
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^listening on \(http:\/\/[^ ]*\).*/\1/p' "$work/server.out" | head -n 1)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "the game server did not start" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Percent of one core the window's process used over the measured seconds.
measure() {
  local label=$1 data=$2
  "$bin/vandrel" --data-dir "$data" --server "$url" 2>"$work/client.err" &
  local pid=$!
  pids+=($pid)
  sleep 4  # start-up and the first answers
  local a b
  a=$(cpu_of $pid)
  sleep "$seconds"
  b=$(cpu_of $pid)
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  awk -v l="$label" -v d=$((b - a)) -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%-12s %6.1f %% of a core over %d s\n", l, 100 * d / t / s, s }'
}

measure "sign-in" "$work/fresh"

# An account through the headless driver, so the next start lands at home.
number=9876501234
coproc DRIVER { "$bin/vandrel" --headless --driver --data-dir "$work/phone" --server "$url" 2>/dev/null; }
pids+=($DRIVER_PID)
send() { echo "$1" >&"${DRIVER[1]}"; local line; read -r line <&"${DRIVER[0]}"; echo "$line"; }
read -r _ <&"${DRIVER[0]}"  # ready
send '{"op":"step","frames":5}' >/dev/null
send '{"op":"click","target":"UIManager.signUpToggle"}' >/dev/null
send '{"op":"step","frames":4}' >/dev/null
send '{"op":"type","target":"UIManager.mobileNoInputField","text":"'$number'"}' >/dev/null
send '{"op":"click","target":"UIManager.requestOtpButton"}' >/dev/null
send '{"op":"settle","max_seconds":10}' >/dev/null
otp=$(sed -n "s/.*OTP for $number: \([^ ]*\).*/\1/p" "$work/otp.log" | tail -n1)
send '{"op":"type","target":"UIManager.otpInputField","text":"'$otp'"}' >/dev/null
send '{"op":"click","target":"UIManager.submitOTP"}' >/dev/null
send '{"op":"settle","max_seconds":10}' >/dev/null
for step in '{"op":"type","target":"UIManager.userNameInputField","text":"asha_r"}' \
            '{"op":"type","target":"UIManager.fullNameInputField","text":"Asha Rao"}' \
            '{"op":"click","target":"UIManager.stateButton"}' '{"op":"step","frames":2}' \
            '{"op":"click","target":"UIManager.stateSelectDone"}' '{"op":"step","frames":2}' \
            '{"op":"toggle","target":"UIManager.ageDeclarationCheckBox","on":true}' \
            '{"op":"toggle","target":"UIManager.tncCheckBox","on":true}' \
            '{"op":"click","target":"UIManager.submitUserDetails"}' '{"op":"settle","max_seconds":10}'; do
  send "$step" >/dev/null
done
home=$(send '{"op":"get","target":"UIManager.gameTypePanel"}')
exec {DRIVER[1]}>&-
wait "$DRIVER_PID" 2>/dev/null || true
case "$home" in *'"visible":true'*) ;; *) echo "the sign-up did not reach home: $home" >&2; exit 1 ;; esac

measure "home" "$work/phone"
