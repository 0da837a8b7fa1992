#!/usr/bin/env bash
# Installs the Debian packages a target needs, skipping what is already there.
# Usage: scripts/deps.sh build|run|test|package|format|fuzz|web
set -euo pipefail

build_pkgs=(
  cmake ninja-build g++ make pkg-config ccache
  libcurl4-openssl-dev libsqlite3-dev libssl-dev rapidjson-dev libcpp-httplib-dev
  libcli11-dev libstb-dev libicu-dev libpq-dev libboost-dev prometheus-cpp-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libharfbuzz-dev libfreetype-dev
  fonts-noto-core fonts-lohit-deva libnotify-dev libportal-dev libwebkit2gtk-4.1-dev
  help2man
)
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth tesseract-ocr tesseract-ocr-eng
  tesseract-ocr-hin hunspell-hi desktop-file-utils appstream systemd dunst dbus-x11 imagemagick
  libsimdjson-dev chromium xdotool openbox postgresql nginx openssl jq faketime sqlite3)
package_pkgs=(dpkg-dev lintian debootstrap)
fuzz_pkgs=(libgtest-dev libgmock-dev clang libclang-rt-dev)
# The browser build: the compiler, and what builds its libraries from Debian's sources (web-deps.sh).
web_pkgs=(emscripten dpkg-dev tcl xz-utils)

want=("${build_pkgs[@]}")
case "${1:-build}" in
  test) want+=("${test_pkgs[@]}") ;;
  run) want+=(xvfb xauth) ;;
  package) want+=("${package_pkgs[@]}") ;;
  format) want=(clang-format git) ;;
  fuzz) want+=("${fuzz_pkgs[@]}") ;;
  web) want=(cmake ninja-build make "${web_pkgs[@]}") ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
