#!/usr/bin/env bash
# The long soak: plays GAMES whole games (default 1000) with derrix-sim's
# automatic player, one seed a game, as many at once as there are cores, each
# in a folder of its own, and sums them up: games, median and mean level
# reached, best score, how the games ended, and crashes.
#   scripts/soak.sh [GAMES]
# Environment: DERRIX_SIM (the derrix-sim to run; else built in SOAK_BUILD,
# default build-soak), SOAK_FIRST_SEED (default 1), SOAK_MAX_SECONDS (virtual
# seconds a game may last, default 200000), SOAK_KEEP (a folder to keep the
# per-game lines in).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
games=${1:-1000}
first=${SOAK_FIRST_SEED:-1}
limit=${SOAK_MAX_SECONDS:-200000}
if ! [[ $games =~ ^[0-9]+$ ]] || ((games < 1)); then
  echo "usage: scripts/soak.sh [GAMES]" >&2
  exit 2
fi

sim=${DERRIX_SIM:-}
if [[ -z $sim ]]; then
  build="$root/${SOAK_BUILD:-build-soak}"
  sim="$build/derrix-sim"
  mkdir -p "$build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDERRIX_DESKTOP=OFF -DDERRIX_TESTS=OFF >"$build/soak-build.log" 2>&1 &&
    cmake --build "$build" -j"$(nproc)" --target derrix-sim >>"$build/soak-build.log" 2>&1 || {
    tail -20 "$build/soak-build.log" >&2
    echo "soak: cannot build derrix-sim (see $build/soak-build.log)" >&2
    exit 1
  }
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/derrix-soak.XXXXXX")
trap 'rm -rf "$work"' EXIT
start=$(date +%s)

# One game: its own folder with the pictures, its line (or a CRASH line) in results/SEED.
play() {
  local seed=$1 dir="$work/games/$1"
  mkdir -p "$dir"
  cp "$root/assets/DERRIX.OV1" "$root/assets/DERRIX.OV2" "$dir/"
  local out status
  out=$(cd "$dir" && "$sim" --autoplay --games 1 --seed "$seed" --max-seconds "$limit" 2>"$dir/stderr")
  status=$?
  local line
  line=$(grep '^game ' <<<"$out" | head -1)
  if ((status != 0)) || [[ -z $line ]]; then
    echo "CRASH seed=$seed status=$status $(head -c 200 "$dir/stderr" | tr '\n' ' ')" >"$work/results/$seed"
  else
    echo "$line" >"$work/results/$seed"
  fi
  rm -rf "$dir"
}
export -f play
export work root sim limit
mkdir -p "$work/results" "$work/games"
seq "$first" $((first + games - 1)) | xargs -P "$(nproc)" -I{} bash -c 'play {}'

cat "$work"/results/* >"$work/all"
[[ -n ${SOAK_KEEP:-} ]] && mkdir -p "$SOAK_KEEP" && cp "$work/all" "$SOAK_KEEP/soak-lines.txt"
elapsed=$(($(date +%s) - start))
awk -v elapsed="$elapsed" '
  /^CRASH/ { crashes++; print; next }
  {
    for (i = 1; i <= NF; i++) {
      split($i, kv, "=")
      if (kv[1] == "level") level = kv[2]
      if (kv[1] == "score") score = kv[2]
      if (kv[1] == "virtual") virt = kv[2]
    }
    end = $0; sub(/.*end=/, "", end)
    n++; levels[n] = level; sum += level; ends[end]++; vsum += virt
    if (score > best) { best = score; bestLine = $0 }
    if (level >= 10) ten++
  }
  END {
    if (n > 0) {
      for (i = 2; i <= n; i++) {  # insertion sort: any awk will do
        v = levels[i]
        for (j = i - 1; j >= 1 && levels[j] > v; j--) levels[j + 1] = levels[j]
        levels[j + 1] = v
      }
      median = (n % 2) ? levels[(n + 1) / 2] : (levels[n / 2] + levels[n / 2 + 1]) / 2
      printf "games %d, crashes %d\n", n + crashes, crashes + 0
      printf "level reached: median %s, mean %.1f, lowest %d, highest %d, level 10 or more in %d of %d\n",
             median, sum / n, levels[1], levels[n], ten, n
      printf "best score %d (%s)\n", best, bestLine
      for (e in ends) printf "ended by %s: %d\n", e, ends[e]
      printf "virtual time %.0f s in all, %.0f s a game; wall time %d s\n", vsum, vsum / n, elapsed
    } else {
      printf "games %d, crashes %d\n", crashes, crashes
    }
  }' "$work/all"
[[ $(grep -c '^CRASH' "$work/all") -eq 0 ]]
