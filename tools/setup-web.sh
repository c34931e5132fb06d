#!/usr/bin/env bash
# Sets up the browser build's tools and libraries and prints the folder the libraries are in: that
# one line is all it writes to standard output (its progress and the package tools' output go to
# standard error), and it exits non-zero with a message when any step fails. Safe to run again: it
# installs only what is missing. The compiler, browser and node come from Debian; SDL2, Bullet and
# SQLite are compiled for WebAssembly from Debian's own source packages into a cache outside the
# tree (prefix/ the libraries, node_modules/ the browser test's driver, src/ the sources), once per
# machine. Set-ups at once (two clones, `make web` beside `make test`) share that cache: one builds
# while the others wait on its lock, and it builds in a folder of its own that is moved into place
# only when whole, so a set-up cut short leaves nothing half-made behind.
set -euo pipefail
shopt -s inherit_errexit
exec 3>&1 1>&2
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/setup-apt.sh"
cache=${BEASTWAY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/beastway-web}
prefix=$cache/prefix
jobs=${JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs
fail() {
  echo "setup-web: $*" >&2
  exit 1
}
# Whatever stops the set-up, it says which step did and drops its half-made build.
step="checking the browser build's tools"
work=
finish() {
  local status=$?
  if [ -n "$work" ]; then rm -rf "$work"; fi
  if [ "$status" -ne 0 ]; then
    echo "setup-web: stopped while $step (status $status; the message above says why)." >&2
    echo "setup-web: $cache keeps only what was whole before that step." >&2
  fi
}
trap finish EXIT

packages=(emscripten chromium tcl dpkg-dev nodejs npm python3 xz-utils)
missing=()
for p in $(setup_missing "${packages[@]}"); do
  # node and npm may come from another source than Debian's packages: working ones are enough.
  case $p in
    nodejs) command -v node >/dev/null && continue ;;
    npm) command -v npm >/dev/null && continue ;;
  esac
  missing+=("$p")
done
step="installing the browser build's tools"
setup_apt_install setup-web "${missing[@]}" || fail "the browser build's tools are not installed"

# Source packages need a deb-src line for the configured release.
step="adding Debian's source packages to apt's lists"
if ! apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; then
  release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  if [ "$(id -u)" -eq 0 ]; then tee_cmd=(tee); else tee_cmd=(sudo tee); fi
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$release" | "${tee_cmd[@]}" /etc/apt/sources.list.d/beastway-src.sources >/dev/null
  setup_apt_get setup-web update -qq || fail "could not read the source package lists"
fi

# What a whole cache holds; the pieces an earlier set-up finished are not built again.
prefix_files=(lib/libsqlite3.a include/sqlite3.h lib/libLinearMath.a lib/libBulletCollision.a
  lib/libBulletDynamics.a include/bullet/btBulletDynamicsCommon.h lib/libSDL2.a include/SDL2/SDL.h
  lib/libstb.a include/nlohmann include/CLI include/stb)
prefix_whole() {
  local f
  for f in "${prefix_files[@]}"; do [ -e "$1/$f" ] || return 1; done
}
driver_whole() { [ -f "$cache/node_modules/puppeteer-core/package.json" ]; }

fetch() { # fetch PACKAGE NAME: prints the folder of Debian's source of PACKAGE, fetched once
  local dir
  dir=$(find "$cache/src" -maxdepth 1 -type d -name "$2-*" | head -n 1)
  if [ -z "$dir" ]; then
    echo "setup-web: fetching Debian's source of $1" >&2
    mkdir -p "$work/fetch-$1"
    (cd "$work/fetch-$1" && apt-get source -qq "$1" >/dev/null) ||
      fail "could not fetch Debian's source of $1 (apt's message is above)"
    mv "$work/fetch-$1"/* "$cache/src/"
    dir=$(find "$cache/src" -maxdepth 1 -type d -name "$2-*" | head -n 1)
    [ -n "$dir" ] || fail "Debian's source of $1 unpacked into no folder named $2-*"
  fi
  echo "$dir"
}

build_sqlite() {
  step="building SQLite"
  echo "setup-web: $step" >&2
  local dir bld=$work/sqlite
  dir=$(fetch sqlite3 sqlite3)
  mkdir -p "$bld"
  (cd "$bld" && "$dir/configure" >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  emcc -O2 -c "$bld/sqlite3.c" -o "$bld/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0
  emar rcs "$stage/lib/libsqlite3.a" "$bld/sqlite3.o"
  cp "$bld/sqlite3.h" "$stage/include/"
}

build_bullet() {
  step="building Bullet"
  echo "setup-web: $step" >&2
  local dir lib bld=$work/bullet
  dir=$(fetch bullet bullet)
  emcmake cmake -S "$dir" -B "$bld" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_SHARED_LIBS=OFF -DUSE_GLUT=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DBUILD_BULLET3=OFF >/dev/null
  # Only the three libraries the game links (no soft bodies, no inverse dynamics), and their headers.
  cmake --build "$bld" -j "$jobs" --target LinearMath BulletCollision BulletDynamics >/dev/null
  for lib in LinearMath BulletCollision BulletDynamics; do
    cp "$(find "$bld/src/$lib" -name "lib$lib.a" | head -n 1)" "$stage/lib/"
    (cd "$dir/src" && find "$lib" -name '*.h' -exec cp --parents {} "$stage/include/bullet/" \;)
  done
  cp "$dir/src/btBulletCollisionCommon.h" "$dir/src/btBulletDynamicsCommon.h" "$stage/include/bullet/"
}

build_sdl() {
  step="building SDL2"
  echo "setup-web: $step" >&2
  local dir d objs=$work/sdl
  dir=$(fetch libsdl2 libsdl2)
  # Compiled file by file against SDL's own configuration for this platform (its SDL_config.h picks
  # SDL_config_emscripten.h): SDL's CMake configure would run some 360 compile-and-link checks
  # through the web compiler, more than the library's own build takes.
  local subdirs=(. atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
    filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten libm loadso/dlopen locale
    locale/emscripten misc misc/emscripten power power/emscripten render render/opengles2
    render/software sensor sensor/dummy stdlib thread thread/generic timer timer/unix video
    video/emscripten video/yuv2rgb)
  mkdir -p "$objs"
  for d in "${subdirs[@]}"; do printf '%s\n' "$dir/src/$d"/*.c; done | sed 's|/\./|/|' |
    xargs -P "$jobs" -I{} sh -c 'f=$1; o=$2/$(echo "${f#"$3"/src/}" | tr / _).o
      emcc -O2 -w -fno-strict-aliasing -fvisibility=hidden -I"$3/include" \
        -idirafter "$3/src/video/khronos" -c "$f" -o "$o"' sh {} "$objs" "$dir"
  mkdir -p "$stage/include/SDL2"
  cp "$dir"/include/*.h "$stage/include/SDL2/"
  emar rcs "$stage/lib/libSDL2.a" "$objs"/*.o
}

build_stb() {
  step="building stb"
  # The host's libstb holds the implementations of the two stb headers the game uses.
  printf '#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' >"$work/stb.c"
  emcc -O2 -c "$work/stb.c" -I"$stage/include/stb" -o "$work/stb.o"
  emar rcs "$stage/lib/libstb.a" "$work/stb.o"
}

# The libraries, built into a copy of what the cache has and moved into place when whole.
build_prefix() {
  stage=$work/prefix
  mkdir -p "$stage/lib" "$stage/include/bullet"
  if [ -d "$prefix" ]; then cp -a "$prefix/." "$stage/"; fi
  [ -f "$stage/lib/libsqlite3.a" ] || build_sqlite
  [ -f "$stage/lib/libBulletDynamics.a" ] || build_bullet
  [ -f "$stage/lib/libSDL2.a" ] || build_sdl
  # Header-only libraries: copied so that the web compiler never sees the host's /usr/include.
  local h
  for h in nlohmann CLI stb; do
    [ -d "$stage/include/$h" ] || cp -r "/usr/include/$h" "$stage/include/"
  done
  [ -f "$stage/lib/libstb.a" ] || build_stb
  step="moving the libraries into place"
  prefix_whole "$stage" || fail "the libraries' build in $stage left out some of ${prefix_files[*]}"
  if [ -d "$prefix" ]; then mv "$prefix" "$work/old-prefix"; fi
  mv "$stage" "$prefix"
}

# The browser test's driver, pinned to a version for node 20, installed beside the cache and moved in.
install_driver() {
  step="installing puppeteer-core"
  echo "setup-web: $step" >&2
  local npm_dir=$work/npm
  mkdir -p "$npm_dir"
  echo '{}' >"$npm_dir/package.json" # npm would otherwise install into the cache's own package
  npm install --prefix "$npm_dir" --loglevel=error --no-audit --no-fund puppeteer-core@22.15.0 >&2 ||
    fail "could not install puppeteer-core (npm's message is above)"
  [ -f "$npm_dir/node_modules/puppeteer-core/package.json" ] ||
    fail "npm left puppeteer-core out of $npm_dir/node_modules"
  if [ -d "$cache/node_modules" ]; then mv "$cache/node_modules" "$work/old-node_modules"; fi
  mv "$npm_dir/node_modules" "$cache/node_modules"
  mv -f "$npm_dir/package.json" "$npm_dir/package-lock.json" "$cache/"
}

if ! prefix_whole "$prefix" || ! driver_whole; then
  step="waiting for the cache's lock"
  mkdir -p "$cache/src"
  exec 9>"$cache/lock"
  if ! flock -n 9; then
    echo "setup-web: another set-up is building into $cache; waiting for it" >&2
    flock 9
  fi
  # Under the lock no other set-up is at work: what an earlier one cut short is thrown away.
  rm -rf "$cache"/building.*
  work=$(mktemp -d "$cache/building.XXXXXX")
  prefix_whole "$prefix" || build_prefix
  driver_whole || install_driver
fi
echo "$prefix" >&3
