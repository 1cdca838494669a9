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

ranks=""
for folder in "${!rank[@]}"; do ranks+="$folder=${rank[$folder]} "; done

# "FILE:LINE:#include ..." for every quoted include, judged in one pass.
if ! grep -rn --include='*.cpp' --include='*.h' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' \
    $(for l in "${layers[@]}"; do echo $l; done) $outside 2>/dev/null |
  awk -v ranks="$ranks" '
    BEGIN { n = split(ranks, r, " "); for (i = 1; i <= n; i++) { split(r[i], kv, "="); rank[kv[1]] = kv[2] } }
    {
      split($0, part, ":"); file = part[1]; line = part[2]
      text = substr($0, length(file) + length(line) + 3)
      from = file; sub(/\/.*/, "", from)
      target = text; sub(/^[^"]*"/, "", target); sub(/\/.*/, "", target)
      if (!(target in rank) || from == target || rank[from] == "outside") next
      if (rank[target] == "outside" || rank[target] >= rank[from]) {
        print file ":" line ": " from "/ includes " target "/, which is not below it: " text; bad = 1
      }
    }
    END { exit bad }'; then
  status=1
fi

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
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  objects=()
  while read -r object; do
    source=${object#"$objdir"/}
    source=${source%.o}
    [ -f "$source" ] && objects+=("$object")  # else left over from a source that is gone
  done < <(find "$objdir" -name '*.o' | sort)
  # "OBJECT: SYMBOL TYPE ..." for every object, in one run of nm each way.
  nm -A -P --defined-only -g "${objects[@]}" |
    awk -v dir="$objdir/" '$3 ~ /^[TDBR]$/ { f = $1; sub(dir, "", f); sub(/\/.*/, "", f); print $2, f }' >"$tmp/defined"
  nm -A -P -u "${objects[@]}" |
    awk -v dir="$objdir/" '{ f = $1; sub(dir, "", f); sub(/\.o:$/, "", f); print $2, f }' >"$tmp/needed"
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
