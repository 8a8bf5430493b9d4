#!/usr/bin/env bash
# Fetches Debian source packages into the current folder through an apt configuration of our own:
# the machine's own Debian sources, turned into source indexes (deb-src), with lists and cache in
# our cache folder, so the system's apt set-up is read, never changed.
#   tools/web/apt-src.sh CACHE_DIR PACKAGE...   (unpacks each into CACHE_DIR/src/PACKAGE-VERSION)
set -euo pipefail
cache=$1; shift
apt_root=$cache/apt
mkdir -p "$apt_root/lists/partial" "$apt_root/archives/partial" "$apt_root/sources.list.d" "$cache/src"

# The same mirrors and suites as the machine's binary packages; only the index type differs.
: >"$apt_root/sources.list"
rm -f "$apt_root/sources.list.d/"*
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  if grep -qi '^Types:.*\bdeb\b' "$f" && grep -qi '^Suites:.*\bbookworm' "$f"; then
    sed -e 's/^Types:.*/Types: deb-src/I' "$f" >"$apt_root/sources.list.d/$(basename "$f")"
  fi
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >>"$apt_root/sources.list"
fi

cat >"$apt_root/apt.conf" <<CONF
Dir::Etc::SourceList "$apt_root/sources.list";
Dir::Etc::SourceParts "$apt_root/sources.list.d";
Dir::State::Lists "$apt_root/lists";
Dir::Cache "$apt_root";
Dir::Cache::archives "$apt_root/archives";
APT::Sandbox::User "root";
CONF
export APT_CONFIG=$apt_root/apt.conf

# The source index is fetched once a day at most.
stamp=$apt_root/lists/.updated
if [ ! -f "$stamp" ] || [ -n "$(find "$stamp" -mmin +1440)" ]; then
  apt-get update -qq -o Debug::NoLocking=1
  touch "$stamp"
fi

cd "$cache/src"
for pkg in "$@"; do
  version=$(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -V | tail -1)
  upstream=${version#*:}
  upstream=${upstream%-*}
  if ls -d "$pkg"-*/ >/dev/null 2>&1 && [ -f "$pkg.version" ] && [ "$(cat "$pkg.version")" = "$version" ]; then
    continue
  fi
  rm -rf "$pkg"-*/
  apt-get source -qq -o Debug::NoLocking=1 "$pkg=$version" >/dev/null
  echo "$version" >"$pkg.version"
done
