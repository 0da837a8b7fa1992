#!/usr/bin/env bash
# Installs the server alone on one clean Debian 12 and the game alone on another, both made with
# debootstrap, and plays the one against the other: each package's own dependencies must be all
# it needs, and neither may pull in the other's libraries. Needs root; takes minutes.
# Usage: packaging/check-clean-bookworm.sh PACKAGE_DIR  (MIRROR=... to choose the archive; default: apt's)
set -euo pipefail
debs=$(realpath "$1")
data_deb=$(ls "$debs"/vandrel-data_*_all.deb)
server_deb=$(ls "$debs"/vandrel-server_*_amd64.deb)
game_deb=$(ls "$debs"/vandrel_*_amd64.deb)
mirror=${MIRROR:-$(awk '/^URIs:/ {print $2; exit} /^deb / {print $2; exit}' \
  /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null)}
work=$(mktemp -d /tmp/vandrel-bookworm-XXXXXX)
cleanup() {
  for fs in "$work/server" "$work/game"; do
    for m in "$fs/proc" "$fs/dev/pts" "$fs/dev"; do mountpoint -q "$m" && umount -l "$m"; done
  done
  rm -rf "$work"
}
trap cleanup EXIT
step() { printf '\n== %s\n' "$*"; }

step "debootstrap bookworm (minbase) from $mirror, twice"
debootstrap --variant=minbase bookworm "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log"; exit 1; }
for name in server game; do
  cp -a "$work/base" "$work/$name"
  mount -t proc proc "$work/$name/proc"
  mount --bind /dev "$work/$name/dev"
  mount --bind /dev/pts "$work/$name/dev/pts"
  cp "$data_deb" "$work/$name/tmp/vandrel-data.deb"
done
rm -rf "$work/base"
cp "$server_deb" "$work/server/tmp/vandrel-server.deb"
cp "$game_deb" "$work/game/tmp/vandrel.deb"
in_root() {
  local fs=$work/$1
  shift
  chroot "$fs" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root "$@"
}
install_debs() {
  local name=$1
  shift
  in_root "$name" apt-get update -qq
  in_root "$name" apt-get install -y -q --no-install-recommends "$@" >"$work/apt-$name.log" 2>&1 ||
    { tail -20 "$work/apt-$name.log"; exit 1; }
  grep -E '^(Setting up vandrel|[0-9]+ upgraded)' "$work/apt-$name.log"
}

step "the server alone: apt install ./vandrel-server.deb ./vandrel-data.deb"
install_debs server /tmp/vandrel-server.deb /tmp/vandrel-data.deb
in_root server dpkg-query -W -f='${Package} ${Version} ${Status}\n' vandrel-server vandrel-data
! in_root server ldd /usr/games/vandrel-server | grep 'not found'
in_root server /usr/games/vandrel-server --version
in_root server getent passwd vandrel-server
test -f "$work/server/usr/lib/systemd/system/vandrel-server.service"
test ! -e "$work/server/usr/games/vandrel"
if in_root server dpkg-query -W -f='${Package}\n' 'libsdl2*' 'libwebkit2gtk*' 2>/dev/null | grep -q .; then
  echo "the server pulled in SDL or WebKit" >&2
  exit 1
fi
echo "no SDL, no WebKit"

step "the service's command, as its user, on its data folder (systemd itself does not run here)"
in_root server install -d -o vandrel-server -g vandrel-server -m 0700 /var/lib/vandrel-server  # as StateDirectory= does
command=$(sed -e ':a' -e '/\\$/N; s/\\\n *//; ta' "$work/server/usr/lib/systemd/system/vandrel-server.service" |
  sed -n 's/^ExecStart=//p' | sed 's/--port 8080/--port 0/')
# shellcheck disable=SC2086  # the unit's command line, split as systemd splits it
in_root server setpriv --reuid=vandrel-server --regid=vandrel-server --init-groups $command >"$work/service.out" \
  2>"$work/service.err" &
service=$!
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^listening on \(http:\/\/[^ ]*\).*/\1/p' "$work/service.out" 2>/dev/null | head -n 1 || true)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "the service did not start" >&2; cat "$work/service.err" >&2; exit 1; }
echo "service at $url"
in_root server stat -c '%U %a %n' /var/lib/vandrel-server /var/lib/vandrel-server/game.db \
  /var/lib/vandrel-server/server.key /var/lib/vandrel-server/otp.log

step "the game alone: apt install ./vandrel.deb ./vandrel-data.deb"
install_debs game /tmp/vandrel.deb /tmp/vandrel-data.deb
in_root game dpkg-query -W -f='${Package} ${Version} ${Status}\n' vandrel vandrel-data
for b in vandrel vandrel-tool; do
  ! in_root game ldd /usr/games/$b | grep 'not found'
  in_root game /usr/games/$b --version
done
test ! -e "$work/game/usr/games/vandrel-server"
! in_root game getent passwd vandrel-server
if in_root game dpkg-query -W -f='${Package}\n' 'libpq5' 2>/dev/null | grep -q .; then
  echo "the game pulled in libpq" >&2
  exit 1
fi
echo "no libpq, no server user"

step "play: the game asks the service for an OTP and signs up with it"
mkfifo "$work/to-client" "$work/from-client"
in_root game /usr/games/vandrel --headless --driver --seed 7 --server "$url" <"$work/to-client" >"$work/from-client" \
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
IFS= read -r -t 30 ready <&4 || { echo "the client did not start:" >&2; cat "$work/client.err" >&2; exit 1; }
echo "client: $ready"
settle
if shown OfferSplashManager.closeButton; then must '{"op":"click","target":"OfferSplashManager.closeButton"}'; settle; fi
must '{"op":"toggle","target":"UIManager.signUpToggle","on":true}'
must '{"op":"type","target":"UIManager.mobileNoInputField","text":"9123456780"}'
must '{"op":"click","target":"UIManager.requestOtpButton"}'
settle
otp=$(sed -n 's/^OTP for 9123456780: //p' "$work/server/var/lib/vandrel-server/otp.log" | tail -n 1)
[ -n "$otp" ] || { echo "no OTP was sent" >&2; exit 1; }
if grep -q "$otp" "$work/service.out" "$work/service.err"; then
  echo "the OTP reached the service's log" >&2
  exit 1
fi
must "{\"op\":\"type\",\"target\":\"UIManager.otpInputField\",\"text\":\"$otp\"}"
must '{"op":"click","target":"UIManager.submitOTP"}'
settle
shown UIManager.userdetailsPanel || { echo "the details form did not open after the OTP" >&2; exit 1; }
echo "signed up: the details form is open"
must '{"op":"quit"}'
wait "$client" || true
exec 3>&- 4<&-
kill "$service" 2>/dev/null || true
wait "$service" 2>/dev/null || true
test -f "$work/game/root/.local/share/vandrel/prefs.db"
stat -c '%a %n' "$work/game/root/.local/share/vandrel" "$work/game/root/.local/share/vandrel/credential.key"

step "dpkg -i the server again: the maintainer scripts' upgrade path keeps the user, the data and the key"
key_before=$(cat "$work/server/var/lib/vandrel-server/server.key")
in_root server dpkg -i /tmp/vandrel-server.deb >"$work/reinstall.log" 2>&1 || { cat "$work/reinstall.log"; exit 1; }
in_root server getent passwd vandrel-server >/dev/null
test -f "$work/server/var/lib/vandrel-server/game.db"
[ "$(cat "$work/server/var/lib/vandrel-server/server.key")" = "$key_before" ]
echo "reinstalled"

step "apt purge"
in_root server apt-get purge -y -q vandrel-server vandrel-data >/dev/null
test ! -e "$work/server/var/lib/vandrel-server"
test ! -e "$work/server/usr/games/vandrel-server"
in_root game apt-get purge -y -q vandrel vandrel-data >/dev/null
test ! -e "$work/game/usr/games/vandrel"
echo "clean bookworm: the server and the game installed apart, played, purged"
