#!/usr/bin/env bash
# Installs emscripten and builds the browser build's C/C++ libraries from Debian's source packages,
# once, into a cache folder outside the tree that every later build (and every clone) reuses.
# Usage: scripts/web-deps.sh [--print-prefix]    (VANDREL_WEB_CACHE overrides the folder;
#        VANDREL_WEB_REBUILD=1 builds from scratch)
# Emscripten's own ports download from the internet, so none of them is used.
set -euo pipefail

CACHE="${VANDREL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vandrel-web}"
PREFIX="$CACHE/prefix"
if [ "${1:-}" = "--print-prefix" ]; then
  echo "$PREFIX"
  exit 0
fi

HERE="$(cd "$(dirname "$0")" && pwd)"
# The stamp names this script's content: a changed recipe rebuilds.
STAMP="$PREFIX/.built-$(sha256sum "$HERE/web-deps.sh" | cut -c1-16)"
if [ -f "$STAMP" ] && [ "${VANDREL_WEB_REBUILD:-0}" != 1 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

"$HERE/deps.sh" web

# A deb-src entry made from the machine's own Debian source, so no mirror is named here.
SRC_LIST=/etc/apt/sources.list.d/vandrel-deb-src.sources
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$SRC_LIST" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee /etc/apt/sources.list.d/vandrel-deb-src.list >/dev/null
  else
    echo "web-deps: no Debian apt source to copy a deb-src entry from" >&2
    exit 1
  fi
  $SUDO apt-get update -qq
fi

# Emscripten's JavaScript passes need Debian's node modules (acorn), which a node from elsewhere
# does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
JOBS="${JOBS:-6}"
SRC="$CACHE/src"
WORK="$CACHE/work"
# A library built by an earlier, interrupted run is kept (its own stamp); a rebuild starts afresh.
[ "${VANDREL_WEB_REBUILD:-0}" = 1 ] && rm -rf "$PREFIX"
rm -rf "$WORK"
mkdir -p "$SRC" "$WORK" "$PREFIX/lib" "$PREFIX/include"
START=$(date +%s)

# Unpacks the upstream tarball of a Debian source package into $WORK/<package>; prints the folder.
unpack() {
  local pkg="$1"
  (cd "$SRC" && ls "${pkg}"_*.dsc >/dev/null 2>&1 || apt-get source --download-only "$pkg" >/dev/null 2>&1 ||
    { echo "web-deps: apt-get source --download-only $pkg failed" >&2; exit 1; })
  local orig
  orig=$(ls "$SRC/${pkg}"_*.orig.tar.* | grep -vE '\.asc$|orig-' | head -1)
  mkdir -p "$WORK/$pkg"
  tar -xf "$orig" -C "$WORK/$pkg" --strip-components=1
  echo "$WORK/$pkg"
}

cmake_lib() {
  local dir="$1"
  shift
  emcmake cmake -S "$dir" -B "$dir/build-wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" "$@" >"$dir/configure.log" 2>&1 ||
    { tail -30 "$dir/configure.log" >&2; exit 1; }
  cmake --build "$dir/build-wasm" -j "$JOBS" >"$dir/build.log" 2>&1 || { tail -30 "$dir/build.log" >&2; exit 1; }
  cmake --install "$dir/build-wasm" >/dev/null
}

step() { echo "web-deps: $1 ($(($(date +%s) - START)) s)" >&2; }
built() { [ -f "$PREFIX/.step-$1" ]; }
mark() { touch "$PREFIX/.step-$1"; }

if ! built zlib; then
  step zlib
  d=$(unpack zlib)
  (cd "$d" && for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
    uncompr zutil; do emcc -O2 -DHAVE_UNISTD_H -c "$f.c" -o "$f.o"; done && emar rcs "$PREFIX/lib/libz.a" ./*.o)
  mkdir -p "$PREFIX/include"
  cp "$d/zlib.h" "$d/zconf.h" "$PREFIX/include/"

  mark zlib
fi
if ! built png; then
  step libpng
  d=$(unpack libpng1.6)
  cmake_lib "$d" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DM_LIBRARY=

  mark png
fi
if ! built freetype; then
  step freetype
  d=$(unpack freetype)
  cmake_lib "$d" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"

  mark freetype
fi
if ! built harfbuzz; then
  step harfbuzz
  d=$(unpack harfbuzz)
  cmake_lib "$d" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a"

  mark harfbuzz
fi
if ! built sdl2; then
  step SDL2
  d=$(unpack libsdl2)
  cmake_lib "$d" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_THREADS=OFF

  mark sdl2
fi
if ! built ttf; then
  step SDL2_ttf
  d=$(unpack libsdl2-ttf)
  cmake_lib "$d" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" \
    -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a"

  mark ttf
fi
if ! built image; then
  step SDL2_image
  d=$(unpack libsdl2-image)
  cmake_lib "$d" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_BMP=ON \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DPNG_PNG_INCLUDE_DIR="$PREFIX/include" -DPNG_LIBRARY="$PREFIX/lib/libpng.a" \
    -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"

  mark image
fi
if ! built mixer; then
  step SDL2_mixer
  d=$(unpack libsdl2-mixer)
  cmake_lib "$d" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"

  mark mixer
fi
if ! built sqlite; then
  step sqlite3
  d=$(unpack sqlite3)
  # The amalgamation is made on the host (tclsh), then compiled for the browser.
  (cd "$d" && ./configure >/dev/null 2>&1 && make -j "$JOBS" sqlite3.c >"$d/build.log" 2>&1) ||
    { tail -30 "$d/build.log" >&2; exit 1; }
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -DSQLITE_DQS=0 \
    -c "$d/sqlite3.c" -o "$d/sqlite3.o"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$d/sqlite3.o"
  cp "$d/sqlite3.h" "$PREFIX/include/"

  mark sqlite
fi
if ! built openssl; then
  step openssl
  d=$(unpack openssl)
  # libcrypto only: Base64, random bytes and the credential store's AES-GCM.
  (cd "$d" && emconfigure ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine no-sock \
    no-tests no-ui-console no-afalgeng no-async --prefix="$PREFIX" --openssldir="$PREFIX/ssl" >"$d/configure.log" 2>&1 &&
    sed -i 's|^CROSS_COMPILE=.*$|CROSS_COMPILE=|' Makefile &&
    emmake make -j "$JOBS" build_generated >"$d/build.log" 2>&1 && emmake make -j "$JOBS" libcrypto.a >>"$d/build.log" 2>&1) ||
    { tail -n 30 "$d/configure.log" "$d/build.log" >&2; exit 1; }
  cp "$d/libcrypto.a" "$PREFIX/lib/"
  mkdir -p "$PREFIX/include/openssl"
  cp "$d"/include/openssl/*.h "$PREFIX/include/openssl/"

  # Header-only libraries from the same Debian sources as the desktop build's packages.
  mark openssl
fi
if ! built headers; then
  step "headers (rapidjson, stb, ICU's UTF-8 macros)"
  d=$(unpack rapidjson)
  cp -r "$d/include/rapidjson" "$PREFIX/include/"
  d=$(unpack libstb)
  mkdir -p "$PREFIX/include/stb"
  cp "$d"/stb_image.h "$d"/stb_image_write.h "$PREFIX/include/stb/"
  d=$(unpack icu)
  mkdir -p "$PREFIX/include/unicode"
  cp "$d"/source/common/unicode/*.h "$PREFIX/include/unicode/"
  # The bodies behind ICU's UTF-8 macros (the rest of ICU stays out: the page formats with Intl).
  emcc -O2 -DU_COMMON_IMPLEMENTATION -I"$d/source/common" -c "$d/source/common/utf_impl.cpp" -o "$d/utf_impl.o"
  emar rcs "$PREFIX/lib/libicu-utf8.a" "$d/utf_impl.o"
  # stb's implementations, which the desktop takes from Debian's libstb.
  printf '#define STB_IMAGE_IMPLEMENTATION\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include "stb_image.h"\n#include "stb_image_write.h"\n' >"$d/stb.c"
  emcc -O2 -I"$PREFIX/include/stb" -c "$d/stb.c" -o "$d/stb.o"
  emar rcs "$PREFIX/lib/libstb.a" "$d/stb.o"

  mark headers
fi
rm -rf "$WORK"
step "done in $CACHE"
echo "$(($(date +%s) - START))" >"$STAMP"
