#!/usr/bin/env bash
# Checks that every #include of the project's own headers points down the
# layers: host -> player -> game -> services. Within host/, common/ is shared by
# sdl/, headless/ and web/, which never include one another. Tests and tools
# may include anything. Prints each wrong include; exits 1 if there is one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

rank() {  # the layer of a path: higher may include lower
  case $1 in
    services/*) echo 1 ;;
    game/*) echo 2 ;;
    player/*) echo 3 ;;
    host/common/*) echo 4 ;;
    host/*) echo 5 ;;
    *) echo 0 ;;
  esac
}

bad=0
while IFS= read -r file; do
  from=$(rank "$file")
  while IFS= read -r target; do
    to=$(rank "$target")
    ok=1
    if ((to == 0)); then ok=0
    elif ((to > from)); then ok=0
    elif ((to == from && from == 5)); then
      # host/sdl, host/headless and host/web each keep to themselves.
      [[ ${file#host/} == "${target#host/}" || ${file%%/*}/$(cut -d/ -f2 <<<"$file") == \
         ${target%%/*}/$(cut -d/ -f2 <<<"$target") ]] || ok=0
    fi
    if ((!ok)); then
      echo "$file includes $target, which is not below it"
      bad=1
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1/p' "$file")
done < <(git ls-files 'services/*' 'game/*' 'player/*' 'host/*' | grep -E '\.(h|cpp|inc)$')
if ((bad)); then exit 1; fi
echo "every include points down the layers"
