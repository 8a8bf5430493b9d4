#!/usr/bin/env bash
# Installs what `make web` and `make test-web` need on Debian: emscripten, dpkg-dev (apt-get
# source unpacks with it) and chromium from Debian's packages (tools/deps/web.txt, through
# tools/setup.sh), and the test runner's npm package (tools/web/package-lock.json).
# Then builds the web libraries once (tools/web/build-deps.sh) and prints their prefix.
set -euo pipefail
cd "$(dirname "$0")/../.."
PW_SETUP_WEB=1 tools/setup.sh >&2
stamp=tools/web/node_modules/.lock-stamp
if [ ! -f "$stamp" ] || ! cmp -s tools/web/package-lock.json "$stamp"; then
  echo "setup: installing the web test runner's npm package" >&2
  (cd tools/web && npm ci --no-audit --no-fund --loglevel=error >&2)
  cp tools/web/package-lock.json "$stamp"
fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
tools/web/build-deps.sh "${JOBS:-8}"
