#!/usr/bin/env bash
# The client against hostile answers: for each record, an answer of 1, 4 and 60 MiB of rows
# ({"Status":"OK","Results":[0,0,…]} and its kin), then bodies with newlines, terminal escapes
# and bytes that are no UTF-8. For each: the client's peak memory (VmHWM, read from outside),
# what the call answered, and whether every driver line was one valid JSON object and every
# log line on standard error one line. Needs python3 (the hostile server and the checks).
# Usage: scripts/hostile-answers.sh [BIN_DIR] (default build/bin); MEMORY_LIMIT_KB bounds the
# client's address space (default 6 GiB) so that an old build cannot take the machine down.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bin}
limit=${MEMORY_LIMIT_KB:-6291456}
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  wait 2>/dev/null || true
  [ -n "${KEEP:-}" ] && cp -r "$work" /tmp/hostile-keep; rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Answers every request with the bytes of $work/body.
cat >"$work/server.py" <<'EOF'
import http.server, sys
body_path = sys.argv[1]
class H(http.server.BaseHTTPRequestHandler):
    def answer(self):
        n = int(self.headers.get('Content-Length') or 0)
        if n: self.rfile.read(n)
        data = open(body_path, 'rb').read()
        self.send_response(200)
        self.send_header('Content-Type', 'application/json')
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        try: self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError): pass
    do_GET = do_POST = answer
    def log_message(self, *a): pass
s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
EOF
: >"$work/body"
python3 "$work/server.py" "$work/body" >"$work/port" &
server_pid=$!
for _ in $(seq 1 50); do [ -s "$work/port" ] && break; sleep 0.1; done
url="http://127.0.0.1:$(head -n1 "$work/port")"

# Checks the driver's answers and the log lines.
cat >"$work/check.py" <<'EOF'
import json, sys
bad = 0
for line in open(sys.argv[1], 'rb').read().split(b'\n'):
    if not line: continue
    try:
        v = json.loads(line.decode('utf-8', 'strict'))
        if not isinstance(v, dict): bad += 1
    except Exception: bad += 1
forged = 0
for line in open(sys.argv[2], 'rb').read().split(b'\n'):
    if line and not line.startswith((b'[info] ', b'[warning] ', b'[error] ')): forged += 1
    if b'\x1b' in line: forged += 1
print('ok' if bad == 0 else '%d bad' % bad, 'ok' if forged == 0 else '%d forged' % forged)
EOF

# rows N PREFIX SUFFIX: a body of about N MiB of zero rows inside PREFIX … SUFFIX.
rows() {
  python3 - "$1" "$2" "$3" "$work/body" <<'EOF'
import sys
mib, prefix, suffix, path = float(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
n = max(1, int(mib * 1024 * 1024 - len(prefix) - len(suffix)) // 2)
with open(path, 'wb') as f:
    f.write(prefix.encode()); f.write(b'0' + b',0' * (n - 1)); f.write(suffix.encode())
EOF
}

run() {
  local label=$1
  local data=$work/phone-$RANDOM
  mkdir -p "$data"
  local size
  size=$(stat -c %s "$work/body")
  rm -f "$work/fifo"
  mkfifo "$work/fifo"
  (
    ulimit -v "$limit"
    exec "$bin/vandrel" --headless --driver --data-dir "$data" --server "$url" --request-timeout 120
  ) <"$work/fifo" >"$work/out" 2>"$work/err" &
  local pid=$!
  exec 4>"$work/fifo"
  cat "$work/in" >&4
  local peak=0 answer
  # Standard input stays open, so the client lives until its peak has been read.
  for _ in $(seq 1 6000); do
    peak=$(awk '/VmHWM/ {print $2}' /proc/$pid/status 2>/dev/null || echo "$peak")
    grep -q '"lines"' "$work/out" 2>/dev/null && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.05
  done
  peak=$(awk '/VmHWM/ {print $2}' /proc/$pid/status 2>/dev/null || echo "$peak")
  exec 4>&-
  local status=0
  wait $pid 2>/dev/null || status=$?
  answer=$(grep -o '"callbacks":\[[^]]*\]' "$work/out" | head -n1 || true)
  [ -n "$answer" ] || answer="(no answer; exit $status)"
  printf '%-40s %7.2f MiB  peak %8.1f MiB  %-12s %s\n' "$label" "$(echo "$size / 1048576" | bc -l)" \
    "$(echo "${peak:-0} / 1024" | bc -l)" "$(python3 "$work/check.py" "$work/out" "$work/err")" "$answer"
}

# The driver script of one case: the call, then the log through the driver.
script() {
  printf '%s\n' '{"op":"step","frames":1}' "{\"op\":\"call\",\"api\":\"$1\",\"args\":$2,\"max_seconds\":120}" \
    '{"op":"logs","since":0}' >"$work/in"
}

echo "record / body                             answer      client peak        driver log   callbacks"
for mib in ${SIZES:-1 4 60}; do
  for c in "GetQuizQuestionsEnumerator|[]|{\"Status\":\"OK\",\"Results\":[|]}" \
           "GetWinnerListEnumerator|[0]|{\"Status\":\"OK\",\"Results\":[|]}" \
           "GetMyTransactionsEnumerator|[\"42\",0]|{\"Status\":\"OK\",\"Result\":{\"CoinList\":[|]}}" \
           "GetJackpotEnumerator|[]|{\"Status\":\"OK\",\"Result\":[|]}" \
           "GetSeenWinningNumberEnumerator|[]|{\"Status\":\"OK\",\"Result\":[|]}" \
           "SignInEnumerator|[\"9876543210\",false]|{\"Status\":\"OK\",\"Result\":[|]}"; do
    IFS='|' read -r api args prefix suffix <<<"$c"
    rows "$mib" "$prefix" "$suffix"
    script "$api" "$args"
    run "$api ${mib} MiB"
  done
done

printf '%s' '{"Status":"OK","Results":[]}
[error] forged line \x1b[2J\x1b[31mred' | sed 's/\\x1b/\x1b/g' >"$work/body"
script GetWinnerListEnumerator '[0]'
run "winners: newline and escapes"
printf '{"Status":"OK","Results":[{"UserName":"\xff\xfe\xc3(","Amount":"\xed\xa0\x80"}]}' >"$work/body"
script GetWinnerListEnumerator '[0]'
run "winners: invalid UTF-8"
printf 'not json \x1b]0;title\x07 \xff\n[info] forged' >"$work/body"
script GetCoinsEnumerator '["42"]'
run "coins: no JSON, escapes, bad bytes"
