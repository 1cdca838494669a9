#!/usr/bin/env bash
# Fails on any #include that runs up the order of layers: a folder may include
# headers of its own folder and of the folders below it, never of one above or
# beside it, whether the include is quoted or in angle brackets, and whether
# its path starts at the source root or at the including file ("../x/y.h").
# Given a build directory, it also fails on any call that runs up the order
# between the objects of the game library and of the format library (a
# function declared below and defined above would pass the first check).
# docs/architecture.md explains the order; keep the two in step.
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

# Every include of the layers, quoted or in angle brackets, judged in one pass by
# the file it names as the compiler finds it: a quoted name first beside the
# including file ("../netscreens/netscreens.h" from menu/ is netscreens/), then,
# like a name in angle brackets, from the source root. A name that is no file of
# the project (<vector>, <SDL.h>, <format>, the generated size table) is no
# project include.
if ! { find ${layers[*]} $outside -type f | sed 's/^/file /'
       grep -rn --include='*.cpp' --include='*.h' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' ${layers[*]} ||
         [ $? -eq 1 ]; } |
  awk -v ranks="$ranks" '
    BEGIN { n = split(ranks, r, " "); for (i = 1; i <= n; i++) { split(r[i], kv, "="); rank[kv[1]] = kv[2] } }
    # The path with "." and ".." taken out; empty when it leaves the source root.
    function normal(path,   part, kept, n, k, i, out) {
      n = split(path, part, "/"); k = 0
      for (i = 1; i <= n; i++) {
        if (part[i] == "" || part[i] == ".") continue
        if (part[i] == "..") { if (k == 0) return ""; k--; continue }
        kept[++k] = part[i]
      }
      out = kept[1]
      for (i = 2; i <= k; i++) out = out "/" kept[i]
      return out
    }
    $1 == "file" && NF == 2 { project[$2] = 1; next }
    {
      split($0, part, ":"); file = part[1]; line = part[2]
      text = substr($0, length(file) + length(line) + 3)
      name = text; sub(/^[^<"]*/, "", name); quoted = substr(name, 1, 1) == "\""
      name = substr(name, 2); sub(/[>"].*/, "", name)
      dir = file; sub(/\/[^\/]*$/, "", dir)
      target = quoted ? normal(dir "/" name) : ""
      if (!(target in project)) target = normal(name)
      if (!(target in project)) next
      from = file; sub(/\/.*/, "", from)
      sub(/\/.*/, "", target)
      if (!(target in rank) || from == target) next
      if (rank[target] == "outside" || rank[target] >= rank[from]) {
        print file ":" line ": " from "/ includes " target "/, which is not below it: " text; bad = 1
      }
    }
    END { exit bad }'; then
  status=1
fi

if [ $status -eq 0 ]; then echo "layers: no include runs up the order"; fi

# Calls, from the objects of the game library and of the format library below
# it: each symbol an object needs, against the folder of the object that
# defines it (inline and template code, defined weakly everywhere, is left out).
if [ -n "${1:-}" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  objects=()
  for library in vrumm vrumm_format; do
    objdir="$1/CMakeFiles/$library.dir"
    if [ ! -d "$objdir" ]; then
      echo "$objdir: no objects of the $library library (build first)"
      exit 1
    fi
    while read -r object; do
      source=${object#"$objdir"/}
      source=${source%.o}
      [ -f "$source" ] && objects+=("$object")  # else left over from a source that is gone
    done < <(find "$objdir" -name '*.o' | sort)
  done
  # "OBJECT: SYMBOL TYPE ..." for every object, in one run of nm each way.
  nm -A -P --defined-only -g "${objects[@]}" |
    awk '$3 ~ /^[TDBR]$/ { f = $1; sub(/^.*\/CMakeFiles\/[^\/]*\.dir\//, "", f); sub(/\/.*/, "", f); print $2, f }' >"$tmp/defined"
  nm -A -P -u "${objects[@]}" |
    awk '{ f = $1; sub(/^.*\/CMakeFiles\/[^\/]*\.dir\//, "", f); sub(/\.o:$/, "", f); print $2, f }' >"$tmp/needed"
  # "FILE<tab>SYMBOL<tab>TO<tab>FROM" for every call up the order.
  awk -v ranks="$ranks" '
    BEGIN { n = split(ranks, r, " "); for (i = 1; i <= n; i++) { split(r[i], kv, "="); rank[kv[1]] = kv[2] } }
    FNR == NR { where[$1] = $2; next }
    ($1 in where) {
      from = $2; sub(/\/.*/, "", from); to = where[$1]
      if (from != to && rank[to] >= rank[from]) print $2 "\t" $1 "\t" to "\t" from
    }' "$tmp/defined" "$tmp/needed" | c++filt >"$tmp/up"
  # Each named at the lines of its source that use it (the object knows no lines).
  while IFS=$'\t' read -r file symbol to from; do
    name=${symbol%%(*}
    name=${name%%<*}
    name=${name##*::}
    lines=$(grep -nw -- "$name" "$file" | cut -d: -f1 || true)
    for line in ${lines:-?}; do
      echo "$file:$line: calls $symbol of $to/, which is not below $from/"
    done
    status=1
  done <"$tmp/up"
  [ $status -eq 0 ] && echo "layers: no call runs up the order"
fi
exit $status
