#!/usr/bin/env bash
# Builds the C libraries the web build links, with Debian's emscripten, from Debian's own source
# packages (tools/web/apt-src.sh). No emscripten "ports": they download from elsewhere.
# The result is a prefix in the cache folder, named after this script and the source versions, so
# it is built once and reused until either changes. Prints the prefix on its last line.
#   tools/web/build-deps.sh [JOBS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${1:-8}
# HOME may be unset where a CI runner starts us (emscripten needs it too): the account's home.
export HOME=${HOME:-$(getent passwd "$(id -un)" | cut -d: -f6)}
cache=${PENNYWHIM_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pennywhim-web}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# emscripten keeps its own configuration and compiled-library cache; it must not write under /usr.
export EM_CACHE=${EM_CACHE:-/usr/share/emscripten/cache}

# One build at a time per cache: two checkouts building at once would share its sources and
# build folders.
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

packages=(zlib libspng libzip giflib freetype harfbuzz libsdl2 libsdl2-ttf libsdl2-mixer
          libdatrie libthai nlohmann-json3 googletest)
"$here/apt-src.sh" "$cache" "${packages[@]}" >&2

emcc_version=$(emcc --version)
key=$( (cat "$here/build-deps.sh"; for p in "${packages[@]}"; do cat "$cache/src/$p.version"; done;
        echo "${emcc_version%%$'\n'*}") | sha256sum | cut -c1-16)
prefix=$cache/deps-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
rm -rf "$prefix" "$cache/build"
mkdir -p "$prefix" "$cache/build"
started=$(date +%s)

src() { ls -d "$cache/src/$1"-[0-9]*/ | head -1; }
# Every object joins a threaded program, so every object is built for shared memory (-pthread).
flags="-O2 -pthread"
cmake_lib() {  # NAME SOURCE [cmake options...]
  local name=$1 source=$2; shift 2
  echo "web deps: $name" >&2
  emcmake cmake -S "$source" -B "$cache/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$cache/build/$name.log" 2>&1 ||
    { tail -30 "$cache/build/$name.log" >&2; exit 1; }
  cmake --build "$cache/build/$name" -j "$jobs" >>"$cache/build/$name.log" 2>&1 &&
    cmake --install "$cache/build/$name" >>"$cache/build/$name.log" 2>&1 ||
    { tail -30 "$cache/build/$name.log" >&2; exit 1; }
}

# Debian's zlib source leaves out the Windows files its CMake list names; the library is fifteen
# C files, built here as giflib's are below.
c_lib() {  # NAME SOURCE_DIR LIBRARY FILE...
  local name=$1 dir=$2 lib=$3; shift 3
  echo "web deps: $name" >&2
  mkdir -p "$cache/build/$name" "$prefix/lib" "$prefix/include"
  (cd "$cache/build/$name" && for f in "$@"; do
     emcc $flags ${extra:-} -c "$dir/$f.c" -I"$dir" -o "$(basename "$f").o" || exit 1; done &&
    emar rcs "$prefix/lib/$lib" ./*.o)
}
zlib=$(src zlib)
# (A run of zlib's own CMake renames its zconf.h away.)
[ -f "$zlib/zconf.h" ] || cp "$zlib/zconf.h.included" "$zlib/zconf.h"
extra="-DHAVE_UNISTD_H -DHAVE_STDARG_H" c_lib zlib "$zlib" libz.a adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
  inffast inflate inftrees trees uncompr zutil
cp "$zlib/zlib.h" "$zlib/zconf.h" "$prefix/include/"

# libspng's CMake cannot build the static library alone; it is one C file.
spng=$(src libspng)/spng
extra="-DSPNG_STATIC -DSPNG_DISABLE_OPT -I$prefix/include" c_lib libspng "$spng" libspng_static.a spng
cp "$spng/spng.h" "$prefix/include/"
cmake_lib libzip "$(src libzip)" -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
  -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
  -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
  -DZLIB_ROOT="$prefix" \
  `# its type-size probe runs a program under Node and misreads the answer` \
  -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DSIZEOF_OFF_T_run_result=8 \
  -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4 -DSIZEOF_SIZE_T_run_result=4

# giflib has only a Makefile for Unix.
gif=$(src giflib)
c_lib giflib "$gif" libgif.a dgif_lib egif_lib gifalloc gif_err gif_font gif_hash \
  openbsd-reallocarray quantize
cp "$gif/gif_lib.h" "$prefix/include/"

cmake_lib freetype "$(src freetype)" -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_lib harfbuzz "$(src harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
  -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
cmake_lib sdl2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=ON \
  -DSDL_PTHREADS=ON
cmake_lib sdl2-ttf "$(src libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2"
cmake_lib sdl2-mixer "$(src libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2"
# libdatrie and libthai: only the libraries. Their autotools builds would make libthai's dictionary
# with the native trietool; the web build ships Debian's own built dictionary instead (libthai-data,
# cmake/WebApp.cmake), and the page tells libthai where it is (LIBTHAI_DICTDIR, platform/web/pre.js).
datrie=$(src libdatrie)
extra="-I$datrie" c_lib libdatrie "$datrie/datrie" libdatrie.a alpha-map darray dstring fileutils \
  tail trie trie-string
mkdir -p "$prefix/include/datrie"
cp "$datrie/datrie/"{alpha-map,trie,triedefs,typedefs}.h "$prefix/include/datrie/"
thai=$(src libthai)
extra="-I$thai/include -I$prefix/include -DDICT_DIR=\"/usr/share/libthai\"" c_lib libthai "$thai/src" \
  libthai.a libthai thbrk/brk-common thbrk/brk-ctype thbrk/brk-maximal thbrk/thbrk thcell/thcell \
  thcoll/cweight thcoll/thcoll thctype/thctype thctype/wtt thinp/thinp thrend/thrend thstr/thstr \
  thwbrk/thwbrk thwchar/thwchar thwctype/thwctype thwstr/thwstr
cp -r "$thai/include/thai" "$prefix/include/"
rm -f "$prefix/include/thai/Makefile"*
cmake_lib nlohmann-json "$(src nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON
cmake_lib googletest "$(src googletest)" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF \
  -DCMAKE_CXX_FLAGS="$flags -fexceptions"

elapsed=$(($(date +%s) - started))
echo "built in ${elapsed}s with $jobs jobs" >"$prefix/.complete"
echo "web deps: built in ${elapsed}s with $jobs jobs" >&2
echo "$prefix"
