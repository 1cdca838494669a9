#!/usr/bin/env bash
# Sets up and builds only what playing needs (the game, the data generator
# and the data set; no test toolchain) and starts the game in a window.
# The game runs in build/play, which holds a copy of the generated data set,
# so its configuration file, save slots and screenshots stay out of the
# generator's output that the tests copy from.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
mkdir -p build/play
cp -r build/data/. build/play/
rm -f build/play/.stamp
cd build/play
exec ../ruinway
