#!/usr/bin/env bash
# Installs the Debian packages Beastway builds and tests with. Safe to run again: it installs only
# what is missing, as root or through sudo.
set -euo pipefail
packages=(
  cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libsdl2-dev libepoxy-dev libopenal-dev libsqlite3-dev sqlite3
  nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core
  libgl1-mesa-dri libegl-dev xvfb xdotool
  # clang: the sanitizer build and the fuzz targets (libFuzzer comes in libclang-rt-14-dev)
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
