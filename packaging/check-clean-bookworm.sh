#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 that it makes with debootstrap, and plays it
# there: the package's own dependencies must be all the game needs. Needs root; takes minutes.
# Usage: packaging/check-clean-bookworm.sh DEB  (MIRROR=... to choose the archive; default: apt's)
set -euo pipefail
deb=$(realpath "$1")
mirror=${MIRROR:-$(awk '/^URIs:/ {print $2; exit} /^deb / {print $2; exit}' \
  /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null)}
work=$(mktemp -d /tmp/vandrel-bookworm-XXXXXX)
fs=$work/fs
cleanup() {
  for m in "$fs/proc" "$fs/dev/pts" "$fs/dev"; do mountpoint -q "$m" && umount -l "$m"; done
  rm -rf "$work"
}
trap cleanup EXIT
step() { printf '\n== %s\n' "$*"; }

step "debootstrap bookworm (minbase) from $mirror"
debootstrap --variant=minbase bookworm "$fs" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log"; exit 1; }
mount -t proc proc "$fs/proc"
mount --bind /dev "$fs/dev"
mount --bind /dev/pts "$fs/dev/pts"
cp "$deb" "$fs/tmp/vandrel.deb"
in_root() { chroot "$fs" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root "$@"; }

step "apt install ./vandrel.deb"
in_root apt-get update -qq
in_root apt-get install -y -q --no-install-recommends /tmp/vandrel.deb >"$work/apt.log" 2>&1 ||
  { tail -20 "$work/apt.log"; exit 1; }
grep -E '^(Setting up vandrel|[0-9]+ upgraded)' "$work/apt.log"
in_root dpkg-query -W -f='${Package} ${Version} ${Status}\n' vandrel

step "libraries, versions, the service's user"
for b in vandrel vandrel-server vandrel-tool; do
  ! in_root ldd /usr/games/$b | grep 'not found'
  in_root /usr/games/$b --version
done
in_root getent passwd vandrel-server
test -f "$fs/usr/lib/systemd/system/vandrel-server.service"

step "play: the server on loopback, the client asks for an OTP and signs up with it"
in_root sh -c 'mkdir -p /tmp/server && exec /usr/games/vandrel-server --db /tmp/server/game.db --port 0 \
  --otp-log /tmp/server/otp.log >/tmp/server/out 2>/tmp/server/err' &
server=$!
for _ in $(seq 1 100); do
  url=$(sed -n 's/^listening on \(http:\/\/[^ ]*\).*/\1/p' "$fs/tmp/server/out" 2>/dev/null | head -n 1 || true)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "${url:-}" ] || { echo "the server did not start" >&2; cat "$fs/tmp/server/err" >&2; exit 1; }
echo "server at $url"
mkfifo "$work/to-client" "$work/from-client"
in_root /usr/games/vandrel --headless --driver --seed 7 --server "$url" <"$work/to-client" >"$work/from-client" \
  2>"$work/client.err" &
client=$!
exec 3>"$work/to-client" 4<"$work/from-client"
id=0
answer=""
ask() {  # one driver command; its answer in $answer
  id=$((id + 1))
  printf '%s\n' "{\"id\":$id,${1#\{}" >&3
  IFS= read -r -t 60 answer <&4 || { echo "no answer to $1" >&2; cat "$work/client.err" >&2; exit 1; }
}
must() { ask "$1"; [[ $answer == *'"ok":true'* ]] || { echo "failed: $1: $answer" >&2; exit 1; }; }
shown() { ask "{\"op\":\"get\",\"target\":\"$1\"}"; [[ $answer == *'"visible":true'* ]]; }
settle() { must '{"op":"settle","max_seconds":30}'; must '{"op":"step","frames":40}'; }
IFS= read -r -t 30 ready <&4
echo "client: $ready"
settle
if shown OfferSplashManager.closeButton; then must '{"op":"click","target":"OfferSplashManager.closeButton"}'; settle; fi
must '{"op":"toggle","target":"UIManager.signUpToggle","on":true}'
must '{"op":"type","target":"UIManager.mobileNoInputField","text":"9123456780"}'
must '{"op":"click","target":"UIManager.requestOtpButton"}'
settle
otp=$(sed -n 's/^OTP for 9123456780: //p' "$fs/tmp/server/otp.log" | tail -n 1)
[ -n "$otp" ] || { echo "no OTP was sent" >&2; exit 1; }
must "{\"op\":\"type\",\"target\":\"UIManager.otpInputField\",\"text\":\"$otp\"}"
must '{"op":"click","target":"UIManager.submitOTP"}'
settle
shown UIManager.userdetailsPanel || { echo "the details form did not open after the OTP" >&2; exit 1; }
echo "signed up: the details form is open"
must '{"op":"quit"}'
wait "$client" || true
exec 3>&- 4<&-
kill "$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
test -f "$fs/root/.local/share/vandrel/prefs.db"
stat -c '%a %n' "$fs/root/.local/share/vandrel" "$fs/root/.local/share/vandrel/credential.key"

step "the service's command, as its user, on its data folder (systemd itself does not run here)"
in_root install -d -o vandrel-server -g vandrel-server -m 0700 /var/lib/vandrel-server  # as StateDirectory= does
command=$(sed -n 's/^ExecStart=//p' "$fs/usr/lib/systemd/system/vandrel-server.service" | sed 's/--port 8080/--port 0/')
# shellcheck disable=SC2086  # the unit's command line, split as systemd splits it
in_root setpriv --reuid=vandrel-server --regid=vandrel-server --init-groups $command >"$work/service.out" 2>&1 &
service=$!
for _ in $(seq 1 100); do grep -q '^listening on' "$work/service.out" && break; sleep 0.1; done
kill "$service" 2>/dev/null || true
wait "$service" 2>/dev/null || true
grep '^listening on' "$work/service.out" || { cat "$work/service.out" >&2; exit 1; }
in_root stat -c '%U %a %n' /var/lib/vandrel-server /var/lib/vandrel-server/game.db

step "dpkg -i again: the maintainer scripts' upgrade path keeps the user and the data"
in_root dpkg -i /tmp/vandrel.deb >"$work/reinstall.log" 2>&1 || { cat "$work/reinstall.log"; exit 1; }
in_root getent passwd vandrel-server >/dev/null
test -f "$fs/var/lib/vandrel-server/game.db"
echo "reinstalled"

step "apt purge vandrel"
in_root apt-get purge -y -q vandrel >/dev/null
test ! -e "$fs/var/lib/vandrel-server"
test ! -e "$fs/usr/games/vandrel"
echo "clean bookworm: installed, played, purged"
