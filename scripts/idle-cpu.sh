#!/usr/bin/env bash
# The window's CPU while it sits still on each screen, in real time as a player runs it: a
# private Xvfb, the local game server, the client in its window with the driver, which leads it to
# a screen (sign-in, home, the number-draw game area before Play, a quiz question waiting, the
# touchpad waiting for a pick, the duel's stake panel, and home hidden as a minimised window is)
# and then runs it for SECONDS of real time with the driver's idle_cpu (the whole process's CPU).
# Usage: scripts/idle-cpu.sh [SECONDS] (default 10). VANDREL_BIN_DIR picks the binaries.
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
export SDL_AUDIODRIVER=dummy VANDREL_WINDOW_SIZE=540x960

"$bin/vandrel-server" --db "$work/game.db" --port 0 --otp-log "$work/otp.log" >"$work/server.out" 2>/dev/null &
pids+=($!)
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^listening on \(http:\/\/[^ ]*\).*/\1/p' "$work/server.out" | head -n 1)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "the game server did not start" >&2; exit 1; }

clients=0
start_client() {
  clients=$((clients + 1))
  mkfifo "$work/in$clients" "$work/out$clients"
  "$bin/vandrel" --driver --data-dir "$1" --server "$url" <"$work/in$clients" >"$work/out$clients" 2>"$work/client.err" &
  client=$!
  pids+=($client)
  exec {to}>"$work/in$clients" {from}<"$work/out$clients"
  read -r _ <&"$from"  # ready
}
stop_client() {
  exec {to}>&- {from}<&-
  wait "$client" 2>/dev/null || true
}
send() { echo "$1" >&"$to"; local line; read -r line <&"$from"; echo "$line"; }
step() { send '{"op":"step","frames":'"$1"'}' >/dev/null; }
settle() { send '{"op":"settle","max_seconds":10}' >/dev/null; }
click() { send '{"op":"click","target":"'"$1"'"}'; }
shown() { send '{"op":"get","target":"'"$1"'"}' | jq -r '.visible // false'; }

measure() {
  local label=$1 extra=${2:-}
  local answer
  # VANDREL_IDLE_SHOTS=DIR keeps a picture of each screen measured, to see that it is the one.
  if [ -n "${VANDREL_IDLE_SHOTS:-}" ]; then
    mkdir -p "$VANDREL_IDLE_SHOTS"
    send '{"op":"screenshot","path":"'"$VANDREL_IDLE_SHOTS/${label// /_}.png"'"}' >/dev/null
  fi
  answer=$(send '{"op":"idle_cpu","seconds":'"$seconds$extra"'}')
  echo "$answer" | jq -r --arg l "$label" '"\($l | . + "                " | .[0:16]) \(.cpu_percent * 10 | round / 10) % of a core over \(.seconds * 10 | round / 10) s (\(.renderer))"'
}

# What greets an arrival home or in a game: the joining bonus of the day and the offer splash.
clear_greetings() {
  for _ in 1 2 3; do
    step 30
    if [ "$(shown UIManager.welcomeBonusPanel/card/welcomeBonusClaimButton)" = true ]; then
      click UIManager.welcomeBonusPanel/card/welcomeBonusClaimButton >/dev/null; settle
    fi
    if [ "$(shown OfferSplashManager.closeButton)" = true ]; then
      click OfferSplashManager.closeButton >/dev/null; settle
    fi
  done
  step 30
}

start_client "$work/fresh"
step 5; settle; step 60
measure "sign-in"
stop_client

start_client "$work/phone"
number=9876501234
step 5
click UIManager.signUpToggle >/dev/null; step 4
send '{"op":"type","target":"UIManager.mobileNoInputField","text":"'$number'"}' >/dev/null
click UIManager.requestOtpButton >/dev/null; settle; step 30
otp=$(sed -n "s/.*OTP for $number: \([^ ]*\).*/\1/p" "$work/otp.log" | tail -n1)
send '{"op":"type","target":"UIManager.otpInputField","text":"'$otp'"}' >/dev/null
step 30; click UIManager.submitOTP >/dev/null; settle
step 60  # the details form slides in
for s in '{"op":"type","target":"UIManager.userNameInputField","text":"asha_r"}' \
         '{"op":"type","target":"UIManager.fullNameInputField","text":"Asha Rao"}' \
         '{"op":"click","target":"UIManager.stateButton"}' '{"op":"step","frames":40}' \
         '{"op":"click","target":"UIManager.stateSelectDone"}' '{"op":"step","frames":40}' \
         '{"op":"toggle","target":"UIManager.ageDeclarationCheckBox","on":true}' \
         '{"op":"toggle","target":"UIManager.tncCheckBox","on":true}' \
         '{"op":"click","target":"UIManager.submitUserDetails"}' '{"op":"settle","max_seconds":10}'; do
  send "$s" | grep -v '"ok":true' >&2 || true
done
step 60
[ "$(shown UIManager.gameTypePanel)" = true ] || { echo "the sign-up did not reach home" >&2; exit 1; }
clear_greetings; step 60
measure "home"
measure "minimised" ',"hidden":true'

click 'UIManager.gamesTypeButtons[0]' >/dev/null; settle; clear_greetings; step 60
measure "number-draw"

click GameplayManager.mainPlayButton >/dev/null; step 36
click 'GameplaySetingManager.priceButtons[0]' >/dev/null; step 36
click 'GameplaySetingManager.typeButtons[0]' >/dev/null; step 36
click 'GameplaySetingManager.turnButtons[1]' >/dev/null; step 18
click GameplaySetingManager.enterQuizButton >/dev/null; settle; step 90
measure "quiz question"

# Every question answered right, from the question table the client received; then the touchpad.
table=$(send '{"op":"record","name":"QuizDetails.questionsDict"}')
for q in 0 1 2; do
  page="QuizManager.quizQuestionsPanel[$q]"
  for _ in $(seq 1 60); do [ "$(shown "$page")" = true ] && break; step 15; done
  right=$(echo "$table" | jq -r --arg q "$q" '.value[$q].Answer // "1" | .[-1:] | tonumber - 1')
  click "$page/Option$q$right" >/dev/null; step 90
done
settle; step 120
measure "touchpad"

# The duel's stake panel, from home in a new start of the signed-in client.
stop_client
start_client "$work/phone"
step 5; settle; clear_greetings
click 'UIManager.gamesTypeButtons[1]' >/dev/null; settle; clear_greetings
click AasPaasGameplayManager.playButton >/dev/null; settle
click 'AasPaasGameplaySettingsManager.priceButtons[0]' >/dev/null; step 60
measure "duel stake"
stop_client
