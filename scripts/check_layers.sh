#!/usr/bin/env bash
# Fails on any #include that runs up the order of layers: a folder may include
# headers of its own folder and of the folders below it, never of one above or
# beside it. docs/architecture.md explains the order; keep the two in step.
set -euo pipefail
cd "$(dirname "$0")/.."

# From the ground up; folders on one line sit side by side and include neither
# each other nor anything above.
layers=(
  "format"
  "core"
  "sound net"
  "records"
  "netgame"
  "race"
  "menu"
  "frontend"
  "career"
  "netscreens"
  "app"
)
# Programs built on the game: they may include any layer, and no layer includes them.
outside="tests bench tools"

declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$i; done
done
for folder in $outside; do rank[$folder]=outside; done

status=0
# Every folder with sources must have its place.
for dir in */; do
  dir=${dir%/}
  [[ $dir == build* ]] && continue
  if [ -z "${rank[$dir]:-}" ] && find "$dir" -name '*.cpp' -o -name '*.h' | grep -q .; then
    echo "$dir/: folder has no place in the order of layers (scripts/check_layers.sh)"
    status=1
  fi
done

while IFS=: read -r file line text; do
  from=${file%%/*}
  target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+)\/.*/\1/' <<<"$text")
  [ "$target" = "$text" ] && continue  # no folder in the path
  [ -n "${rank[$target]:-}" ] || continue  # a generated or system header
  [ "$from" = "$target" ] && continue
  if [ "${rank[$from]}" = outside ]; then continue; fi
  if [ "${rank[$target]}" = outside ] || [ "${rank[$target]}" -ge "${rank[$from]}" ]; then
    echo "$file:$line: $from/ includes $target/, which is not below it: $text"
    status=1
  fi
done < <(grep -rn --include='*.cpp' --include='*.h' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
           $(for l in "${layers[@]}"; do echo $l; done) $outside 2>/dev/null || true)

if [ $status -eq 0 ]; then echo "layers: no include runs up the order"; fi
exit $status
