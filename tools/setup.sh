#!/usr/bin/env bash
# Installs the Debian packages Beastway builds and tests with. Safe to run again: it installs only
# what is missing, as root or through sudo, and waits for another package manager that holds apt's
# locks. Exits non-zero, saying what it could not install, when apt fails.
set -euo pipefail
source "$(dirname "$0")/setup-apt.sh"
packages=(
  cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libsdl2-dev libepoxy-dev libopenal-dev libsqlite3-dev sqlite3
  nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core
  libgl1-mesa-dri libegl-dev xvfb xdotool
  # x11-apps: a second window (xclock) for the window test that takes the game's focus
  x11-apps
  # clang: the sanitizer build and the fuzz targets (libFuzzer comes in libclang-rt-14-dev)
  clang libclang-rt-14-dev
  # the balance report (tools/balance.py) and its test
  python3
)
mapfile -t missing < <(setup_missing "${packages[@]}")
setup_apt_install setup "${missing[@]}"
