#!/usr/bin/env bash
# Sets up the browser build's tools and libraries. Safe to run again: it installs only what is
# missing. The compiler, browser and node come from Debian; SDL2, Bullet and SQLite are compiled for
# WebAssembly from Debian's own source packages into a cache outside the tree, once per machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${BEASTWAY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/beastway-web}
prefix=$cache/prefix
jobs=${JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs

if [ "$(id -u)" -eq 0 ]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

packages=(emscripten chromium tcl dpkg-dev nodejs npm python3 xz-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm may come with node from another source than Debian's package: a working npm is enough.
if command -v npm >/dev/null; then missing=("${missing[@]/npm/}"); fi
if command -v node >/dev/null; then missing=("${missing[@]/nodejs/}"); fi
read -r -a missing <<<"${missing[*]}"
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup-web: installing ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Source packages need a deb-src line for the configured release.
src_list=/etc/apt/sources.list.d/beastway-src.sources
if ! apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; then
  release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$release" | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq
fi

mkdir -p "$cache/src" "$prefix/lib" "$prefix/include/bullet"
fetch() {  # fetch PACKAGE: unpack Debian's source of PACKAGE into the cache, once
  local dir
  dir=$(find "$cache/src" -maxdepth 1 -type d -name "$2-*" | head -n 1)
  if [ -z "$dir" ]; then
    (cd "$cache/src" && apt-get source -qq "$1" >/dev/null 2>&1)
    dir=$(find "$cache/src" -maxdepth 1 -type d -name "$2-*" | head -n 1)
  fi
  echo "$dir"
}

if [ ! -f "$prefix/lib/libsqlite3.a" ]; then
  echo "setup-web: building SQLite" >&2
  dir=$(fetch sqlite3 sqlite3)
  mkdir -p "$dir/bld"
  (cd "$dir/bld" && ../configure >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  emcc -O2 -c "$dir/bld/sqlite3.c" -o "$dir/bld/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0
  emar rcs "$prefix/lib/libsqlite3.a" "$dir/bld/sqlite3.o"
  cp "$dir/bld/sqlite3.h" "$prefix/include/"
fi

if [ ! -f "$prefix/lib/libBulletDynamics.a" ]; then
  echo "setup-web: building Bullet" >&2
  dir=$(fetch bullet bullet)
  emcmake cmake -S "$dir" -B "$dir/bld-web" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_SHARED_LIBS=OFF -DUSE_GLUT=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DBUILD_BULLET3=OFF >/dev/null
  # Only the three libraries the game links (no soft bodies, no inverse dynamics), and their headers.
  cmake --build "$dir/bld-web" -j "$jobs" --target LinearMath BulletCollision BulletDynamics >/dev/null
  for lib in LinearMath BulletCollision BulletDynamics; do
    cp "$(find "$dir/bld-web/src/$lib" -name "lib$lib.a" | head -n 1)" "$prefix/lib/"
    (cd "$dir/src" && find "$lib" -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  done
  cp "$dir/src/btBulletCollisionCommon.h" "$dir/src/btBulletDynamicsCommon.h" "$prefix/include/bullet/"
fi

if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  echo "setup-web: building SDL2" >&2
  dir=$(fetch libsdl2 libsdl2)
  # Compiled file by file against SDL's own configuration for this platform (its SDL_config.h picks
  # SDL_config_emscripten.h): SDL's CMake configure would run some 360 compile-and-link checks
  # through the web compiler, more than the library's own build takes.
  subdirs=(. atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
    filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten libm loadso/dlopen locale
    locale/emscripten misc misc/emscripten power power/emscripten render render/opengles2
    render/software sensor sensor/dummy stdlib thread thread/generic timer timer/unix video
    video/emscripten video/yuv2rgb)
  objs=$dir/bld-web
  rm -rf "$objs" && mkdir -p "$objs"
  for d in "${subdirs[@]}"; do printf '%s\n' "$dir/src/$d"/*.c; done | sed 's|/\./|/|' |
    xargs -P "$jobs" -I{} sh -c 'f=$1; o=$2/$(echo "${f#"$3"/src/}" | tr / _).o
      emcc -O2 -w -fno-strict-aliasing -fvisibility=hidden -I"$3/include" \
        -idirafter "$3/src/video/khronos" -c "$f" -o "$o"' sh {} "$objs" "$dir"
  mkdir -p "$prefix/include/SDL2"
  cp "$dir"/include/*.h "$prefix/include/SDL2/"
  emar rcs "$prefix/lib/libSDL2.a" "$objs"/*.o
fi

# Header-only libraries: copied so that the web compiler never sees the host's /usr/include.
for h in nlohmann CLI stb; do
  [ -d "$prefix/include/$h" ] || cp -r "/usr/include/$h" "$prefix/include/"
done
# The host's libstb holds the implementations of the two stb headers the game uses; compile them.
if [ ! -f "$prefix/lib/libstb.a" ]; then
  printf '#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' >"$cache/stb.c"
  emcc -O2 -c "$cache/stb.c" -I"$prefix/include/stb" -o "$cache/stb.o"
  emar rcs "$prefix/lib/libstb.a" "$cache/stb.o"
fi

# The browser test's driver, pinned to a version for node 20.
if [ ! -d "$cache/node_modules/puppeteer-core" ]; then
  echo "setup-web: installing puppeteer-core" >&2
  (cd "$cache" && npm install --silent --no-audit --no-fund puppeteer-core@22.15.0 >/dev/null)
fi
echo "$prefix"
