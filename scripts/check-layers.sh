#!/usr/bin/env bash
# Checks that the module's libraries link one way: each library under src/ may link only the
# libraries of folders listed before its own in src/CMakeLists.txt (lowest first), and no links
# form a cycle. Reads the libraries' own lists (kzo_subsystem LIBS, target_link_libraries).
#
# usage: scripts/check-layers.sh [SOURCE_ROOT]   (default: this checkout)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
[ -f "$root/src/CMakeLists.txt" ] || { echo "layers: no $root/src/CMakeLists.txt; give the source root" >&2; exit 2; }

mapfile -t folders < <(sed -n 's/^add_subdirectory(\([a-z_]*\))$/\1/p' "$root/src/CMakeLists.txt")
[ "${#folders[@]}" -gt 0 ] || { echo "layers: no add_subdirectory lines in src/CMakeLists.txt" >&2; exit 2; }

declare -A layer=()   # library -> position of its folder
declare -A folder_of=()
edges=()              # "library dependency"
for i in "${!folders[@]}"; do
  file=$root/src/${folders[$i]}/CMakeLists.txt
  [ -f "$file" ] || { echo "layers: src/${folders[$i]}/CMakeLists.txt is missing" >&2; exit 2; }
  # One line per command, "command(first word ...)", then the kzo_ names after LIBS / the target.
  while read -r kind lib rest; do
    case $kind in
      kzo_subsystem | add_library)
        layer[$lib]=$i
        folder_of[$lib]=${folders[$i]}
        if [ "$kind" = kzo_subsystem ]; then
          for dep in ${rest#*LIBS}; do [[ $dep == kzo_* ]] && edges+=("$lib $dep"); done
        fi
        ;;
      target_link_libraries)
        for dep in $rest; do [[ $dep == kzo_* ]] && edges+=("$lib $dep"); done
        ;;
    esac
  done < <(tr '\n' ' ' <"$file" | grep -o '\(kzo_subsystem\|add_library\|target_link_libraries\)([^)]*)' |
           sed 's/(/ /; s/)$//')
done

failed=0
declare -A deps=()
for edge in "${edges[@]}"; do
  read -r lib dep <<<"$edge"
  [ -n "${layer[$dep]+x}" ] || continue  # not a module library (warnings, version, substitutes)
  [ "$lib" = "$dep" ] && continue
  deps[$lib]+=" $dep"
  if [ "${layer[$dep]}" -gt "${layer[$lib]}" ]; then
    echo "layers: $lib (src/${folder_of[$lib]}) links $dep (src/${folder_of[$dep]}), which comes after it in src/CMakeLists.txt" >&2
    failed=1
  fi
done

# Depth-first search for a cycle (libraries of one folder may link each other, but not round).
declare -A state=()  # 1 on the path, 2 done
cycle=
visit() {
  local lib=$1 path=$2 dep
  state[$lib]=1
  for dep in ${deps[$lib]:-}; do
    if [ "${state[$dep]:-0}" = 1 ]; then
      cycle="$path -> $dep"
      return 1
    elif [ "${state[$dep]:-0}" = 0 ]; then
      visit "$dep" "$path -> $dep" || return 1
    fi
  done
  state[$lib]=2
}
for lib in "${!layer[@]}"; do
  if [ "${state[$lib]:-0}" = 0 ] && ! visit "$lib" "$lib"; then
    echo "layers: cycle $cycle" >&2
    failed=1
    break
  fi
done

if [ "$failed" = 0 ]; then
  echo "layers: ${#layer[@]} libraries link one way (${folders[*]})"
fi
exit "$failed"
