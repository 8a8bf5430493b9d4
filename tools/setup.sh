#!/usr/bin/env bash
# Installs what the build needs on Debian: the packages named in tools/deps/*.txt that are
# missing, then the asset cooker's npm packages. Safe to run again; does nothing when all is there.
set -euo pipefail
cd "$(dirname "$0")/.."

# tools/deps/web.txt only for the web build (tools/web/setup-web.sh sets PW_SETUP_WEB=1).
lists=()
for list in tools/deps/*.txt; do
  if [ "$list" = tools/deps/web.txt ] && [ "${PW_SETUP_WEB:-0}" != 1 ]; then continue; fi
  lists+=("$list")
done
mapfile -t wanted < <(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

# Node.js may come from Debian or from elsewhere (with its own npm); install it only when absent.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The cooker's npm packages, reinstalled only when the lock file changed.
if [ -f tools/package-lock.json ]; then
  stamp=tools/node_modules/.lock-stamp
  if [ ! -f "$stamp" ] || ! cmp -s tools/package-lock.json "$stamp"; then
    echo "setup: installing the asset cooker's npm packages"
    (cd tools && npm ci --no-audit --no-fund --loglevel=error)
    cp tools/package-lock.json "$stamp"
  fi
fi
