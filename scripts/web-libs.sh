# SPDX-License-Identifier: MIT
# Shared by scripts/web and scripts/web-test: the libraries the browser build links, built once
# from Debian's source packages with Debian's emscripten into a cache folder outside the
# repository. The folder's name carries every version, so a new version builds afresh and the
# old folder can simply be deleted.
#   TRONKEL_WEB_CACHE   where the cache lives (default ~/.cache/tronkel-web)

TRONKEL_WEB_SOURCES="libsdl2 libsdl2-ttf freetype libsdl2-mixer nettle"

# Debian's emcc looks for acorn where Debian keeps node modules.
export NODE_PATH=/usr/share/nodejs

# Lets apt-get fetch source packages: a deb-src twin of each of the system's deb entries.
tronkel_web_enable_sources() {
  local list=/etc/apt/sources.list.d/tronkel-src.sources
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then return 0; fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "apt-get cannot fetch source packages: add deb-src entries for the system's suites" >&2
    echo "(as root, scripts/web does it) and run apt-get update." >&2
    exit 1
  fi
  local src
  for src in /etc/apt/sources.list.d/*.sources; do
    [ "$src" = "$list" ] && continue
    grep -q '^Types:.*\bdeb\b' "$src" || continue
    # Each stanza again, as deb-src.
    awk 'BEGIN{RS="";ORS="\n\n"} /(^|\n)Types:[^\n]*deb( |\n|$)/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$src"
  done >"$list"
  apt-get update -qq
}

tronkel_web_version() {  # the newest version apt knows of a source package, less the Debian part
  apt-cache showsrc --only-source "$1" | awk '/^Version:/{print $2}' | sort -V | tail -1 |
    sed -e 's/^[0-9]*://' -e 's/[-+~].*$//'
}

# Sets TRONKEL_WEB_PREFIX to the finished folder of libraries, building what is missing.
tronkel_web_libs() {
  tronkel_web_enable_sources
  local em sdl ttf ft mix nettle
  em=$(emcc --version 2>/dev/null | head -1 | sed -n 's/.* \([0-9][0-9.]*\).*/\1/p')
  sdl=$(tronkel_web_version libsdl2)
  ttf=$(tronkel_web_version libsdl2-ttf)
  ft=$(tronkel_web_version freetype)
  mix=$(tronkel_web_version libsdl2-mixer)
  nettle=$(tronkel_web_version nettle)
  local cache=${TRONKEL_WEB_CACHE:-$HOME/.cache/tronkel-web}
  local prefix="$cache/em$em-sdl$sdl-ttf$ttf-ft$ft-mix$mix-nettle$nettle"
  TRONKEL_WEB_PREFIX=$prefix
  [ -f "$prefix/.complete" ] && return 0
  # One build of the cache at a time: a second build (CI beside a developer's scripts/web) waits
  # for the first and then finds the libraries made.
  mkdir -p "$cache"
  exec {lockfd}>"$cache/.lock"
  if ! flock -n "$lockfd"; then
    echo "Waiting for another build of the web libraries in $cache"
    flock "$lockfd"
  fi
  if [ -f "$prefix/.complete" ]; then exec {lockfd}>&-; return 0; fi

  echo "Building the web libraries into $prefix (once; about five minutes)"
  local src="$prefix/src" work="$prefix/build" jobs
  jobs=${TRONKEL_JOBS:-$(nproc)}
  mkdir -p "$src" "$work"
  local p
  for p in $TRONKEL_WEB_SOURCES; do
    if ! ls -d "$src"/*.dsc >/dev/null 2>&1 || ! ls "$src" | grep -q "^${p}_"; then
      (cd "$src" && apt-get source -qq "$p" >/dev/null 2>&1) || {
        echo "apt-get source $p failed" >&2
        exit 1
      }
    fi
  done
  local dir_sdl dir_ttf dir_ft dir_mix dir_nettle
  dir_sdl=$(ls -d "$src"/libsdl2-"$sdl"*/ | head -1)
  dir_ttf=$(ls -d "$src"/libsdl2-ttf-"$ttf"*/ | head -1)
  dir_ft=$(ls -d "$src"/freetype-"$ft"*/ | head -1)
  dir_mix=$(ls -d "$src"/libsdl2-mixer-"$mix"*/ | head -1)
  dir_nettle=$(ls -d "$src"/nettle-"$nettle"*/ | head -1)
  local common=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix")
  local log="$work/build.log"
  : >"$log"
  step() {  # name, then the commands' arguments as one string for bash -c
    [ -f "$prefix/.done-$1" ] && return 0
    echo "  $1"
    if ! bash -c "$2" >>"$log" 2>&1; then
      echo "building $1 for the web failed; see $log" >&2
      tail -20 "$log" >&2
      exit 1
    fi
    touch "$prefix/.done-$1"
  }
  step sdl2 "emcmake cmake -S '$dir_sdl' -B '$work/sdl' ${common[*]} -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF && cmake --build '$work/sdl' -j$jobs && cmake --install '$work/sdl'"
  step freetype "emcmake cmake -S '$dir_ft' -B '$work/ft' ${common[*]} -DFT_DISABLE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    && cmake --build '$work/ft' -j$jobs && cmake --install '$work/ft'"
  step sdl2_ttf "emcmake cmake -S '$dir_ttf' -B '$work/ttf' ${common[*]} -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR='$prefix/lib/cmake/SDL2' \
    -DFreetype_DIR='$prefix/lib/cmake/freetype' && cmake --build '$work/ttf' -j$jobs \
    && cmake --install '$work/ttf'"
  step sdl2_mixer "emcmake cmake -S '$dir_mix' -B '$work/mix' ${common[*]} -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2_DIR='$prefix/lib/cmake/SDL2' && cmake --build '$work/mix' -j$jobs \
    && cmake --install '$work/mix'"
  step nettle "rm -rf '$work/nettle' && cp -r '$dir_nettle' '$work/nettle' && cd '$work/nettle' && rm -f desdata.stamp \
    && CC_FOR_BUILD=cc emconfigure ./configure --host=wasm32-unknown-emscripten --disable-assembler \
      --disable-shared --disable-documentation --disable-openssl --disable-public-key \
      --prefix='$prefix' && emmake make -j$jobs libnettle.a \
    && mkdir -p '$prefix/include/nettle' '$prefix/lib' && cp libnettle.a '$prefix/lib/' \
    && cp *.h '$prefix/include/nettle/'"
  rm -rf "$work" "$src"  # the libraries are all that later builds need
  touch "$prefix/.complete"
  exec {lockfd}>&-
}
