#!/usr/bin/env bash
# The layer check on small trees of its own: every kind of reach up fails it,
# named by file and line; reaches down and system headers pass.
#   tests/scripts/check_layers_test.sh [C++ COMPILER]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cxx=${1:-c++}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A tree with the check and a header in each of the repository's folders of sources.
new_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts"
  cp "$repo/scripts/check_layers.sh" "$work/tree/scripts/"
  for dir in "$repo"/*/; do
    dir=$(basename "$dir")
    [[ $dir == build* ]] && continue
    find "$repo/$dir" -name "*.h" -o -name "*.cpp" | grep -q . || continue
    mkdir -p "$work/tree/$dir"
    echo '#pragma once' >"$work/tree/$dir/$dir.h"
  done
}

# expect pass|fail OUTPUT_TEXT CASE: runs the check (with the fixture's objects
# when there are any) and compares its verdict and output.
expect() {
  local want=$1 text=$2 name=$3 out verdict=pass
  local args=()
  [ -d "$work/tree/build" ] && args=(build)
  out=$(bash "$work/tree/scripts/check_layers.sh" "${args[@]}" 2>&1) || verdict=fail
  if [ "$verdict" != "$want" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAILED: $name: expected $want with \"$text\", got $verdict:"
    echo "$out"
    failed=1
  fi
}

# Includes, one case each: the lines of menu/pump.cpp, or of another file.
while IFS='|' read -r want file include text; do
  new_tree
  printf '#include "%s.h"\n%s\n' "$(dirname "$file")" "$include" >"$work/tree/$file"
  expect "$want" "$text" "$file: $include"
done <<'CASES'
fail|menu/pump.cpp|#include "../netscreens/netscreens.h"|menu/pump.cpp:2: menu/ includes netscreens/
fail|menu/pump.cpp|#include <netscreens/netscreens.h>|menu/pump.cpp:2: menu/ includes netscreens/
fail|menu/pump.cpp|#include "netscreens/netscreens.h"|menu/pump.cpp:2: menu/ includes netscreens/
fail|menu/pump.cpp|  #  include "./../menu/../tools/tools.h"|menu/pump.cpp:2: menu/ includes tools/
fail|sound/mix.cpp|#include "../net/net.h"|sound/mix.cpp:2: sound/ includes net/
pass|menu/pump.cpp|#include "../core/core.h"|no include runs up
pass|menu/pump.cpp|#include <core/core.h>|no include runs up
pass|menu/pump.cpp|#include "./menu.h"|no include runs up
pass|menu/pump.cpp|#include <format>|no include runs up
pass|menu/pump.cpp|#include <vector>|no include runs up
pass|tools/gen.cpp|#include "../app/app.h"|no include runs up
CASES

# Calls between the objects of the two libraries, built as CMake lays them out.
object() {
  local library=$1 source=$2 code=$3
  mkdir -p "$work/tree/build/CMakeFiles/$library.dir/$(dirname "$source")"
  printf '%s\n' "$code" >"$work/tree/$source"
  "$cxx" -c -x c++ "$work/tree/$source" -o "$work/tree/build/CMakeFiles/$library.dir/$source.o"
}
new_tree
object vrumm core/log.cpp 'void core_log() {}'
object vrumm_format format/pack.cpp 'void core_log();
void format_pack() { core_log(); }'
expect fail "format/pack.cpp:2: calls core_log() of core/, which is not below format/" "a call from format/ into core/"
new_tree
object vrumm_format format/pack.cpp 'void format_pack() {}'
object vrumm core/log.cpp 'void format_pack();
void core_log() { format_pack(); }'
expect pass "no call runs up" "a call from core/ into format/"

[ $failed -eq 0 ] && echo "layer check: every case as expected"
exit $failed
