#!/usr/bin/env bash
# Sets up, builds, generates the data set and starts the game in a window.
# The game runs in build/data, which holds the generated archives, so its
# configuration file and screenshots land there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd build/data
exec ../ruinway
