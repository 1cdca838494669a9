#!/usr/bin/env bash
# Fails on any #include that runs up the order of layers: a folder may include
# headers of its own folder and of the folders below it, never of one above or
# beside it. Given a build directory, it also fails on any call that runs up
# the order (a function declared below and defined above would pass the first
# check). docs/architecture.md explains the order; keep the two in step.
#   scripts/check_layers.sh [BUILD_DIR]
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

# Calls, from the game library's objects: each symbol an object needs, against
# the folder of the object that defines it (inline and template code, defined
# weakly everywhere, is left out).
if [ -n "${1:-}" ]; then
  objdir="$1/CMakeFiles/vrumm.dir"
  if [ ! -d "$objdir" ]; then
    echo "$objdir: no objects of the game library (build first)"
    exit 1
  fi
  ranks=""
  for folder in "${!rank[@]}"; do ranks+="$folder=${rank[$folder]} "; done
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  while read -r object; do
    rel=${object#"$objdir"/}
    source=${rel%.o}
    [ -f "$source" ] || continue  # left over from a source that is gone
    folder=${source%%/*}
    nm -P --defined-only -g "$object" | awk -v f="$folder" '$2 ~ /^[TDBR]$/ {print $1, f}' >>"$tmp/defined"
    nm -P -u "$object" | awk -v f="$source" '{print $1, f}' >>"$tmp/needed"
  done < <(find "$objdir" -name '*.o' | sort)
  if ! awk -v ranks="$ranks" '
      BEGIN { n = split(ranks, r, " "); for (i = 1; i <= n; i++) { split(r[i], kv, "="); rank[kv[1]] = kv[2] } }
      FNR == NR { where[$1] = $2; next }
      ($1 in where) {
        from = $2; sub(/\/.*/, "", from); to = where[$1]
        if (from != to && rank[to] >= rank[from]) {
          print $2 ": calls " $1 " of " to "/, which is not below " from "/"; bad = 1
        }
      }
      END { exit bad }' "$tmp/defined" "$tmp/needed" | c++filt; then
    status=1
  fi
  [ $status -eq 0 ] && echo "layers: no call runs up the order"
fi
exit $status
