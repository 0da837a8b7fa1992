#!/usr/bin/env bash
# `make web`: the browser build in build-web/ (its libraries from scripts/web-deps.sh's cache).
# Usage: scripts/web-build.sh [BUILD_DIR] [JOBS]
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(dirname "$HERE")"
BUILD="${1:-build-web}"
JOBS="${2:-6}"
JOBS="$JOBS" "$HERE/web-deps.sh"
# Emscripten's JavaScript passes need Debian's node modules (acorn).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# ccache takes emcc for the clang it runs.
export CCACHE_COMPILERTYPE=clang
cd "$ROOT"
emcmake cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVANDREL_WEB_PREFIX="$("$HERE/web-deps.sh" --print-prefix)" >"$BUILD.configure.log" 2>&1 ||
  { cat "$BUILD.configure.log" >&2; exit 1; }
rm -f "$BUILD.configure.log"
cmake --build "$BUILD" -j "$JOBS"
