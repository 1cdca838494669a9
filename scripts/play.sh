#!/usr/bin/env bash
# Sets up, builds, generates the data set and starts the game in a window.
# The game runs in build/play, which holds a copy of the generated data set,
# so its configuration file, save slots and screenshots stay out of the
# generator's output that the tests copy from.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mkdir -p build/play
cp -r build/data/. build/play/
rm -f build/play/.stamp
cd build/play
exec ../ruinway
