#!/usr/bin/env bash
# Installs what the build needs (Debian packages only), then configures and
# builds into build/. "play" installs and builds only the game, the tunnelling
# server for network games, the data generator and the data set; "all" (the
# default) adds the test toolchain, the tests, the integration harness and
# the benchmarks.
# Safe to run again: installed packages and an up-to-date build are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-net-dev)
options=(-DVRUMM_TESTS=OFF -DVRUMM_BENCH=OFF)
targets=(ruinway dataset tunnel_server)
if [ "$what" = all ]; then
  packages+=(libgtest-dev libbenchmark-dev clang libclang-rt-dev xvfb xauth xdotool)
  options=(-DVRUMM_TESTS=ON -DVRUMM_BENCH=ON)
  targets=()
elif [ "$what" != play ]; then
  echo "usage: $0 [play|all]" >&2
  exit 2
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
ninja -C build "${targets[@]}"
