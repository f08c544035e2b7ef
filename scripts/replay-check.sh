#!/usr/bin/env bash
# Records COUNT seeded games of derrix-sim's automatic player (default 50) and
# replays each with --verify in another folder: the replay must reach the
# recorded end, its trace and sound log must equal the recording's, and the
# folder's own high score table must stay as it was. Seeds vary the run: odd
# seeds stop at a virtual time limit, even seeds play to the program's exit
# (the player stops laying pieces after level 5, so each game ends soon after;
# every fourth seed plays two games), every third starts from a filled table
# and every fifth has a speed file. Ends with one line of counts.
#   scripts/replay-check.sh [COUNT]
# Environment: DERRIX_SIM (the derrix-sim to run; else built in build-replay).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-50}
if ! [[ $count =~ ^[0-9]+$ ]] || ((count < 1)); then
  echo "usage: scripts/replay-check.sh [COUNT]" >&2
  exit 2
fi

sim=${DERRIX_SIM:-}
if [[ -z $sim ]]; then
  build="$root/build-replay"
  sim="$build/derrix-sim"
  mkdir -p "$build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDERRIX_DESKTOP=OFF -DDERRIX_TESTS=OFF >"$build/build.log" 2>&1 &&
    cmake --build "$build" -j"$(nproc)" --target derrix-sim >>"$build/build.log" 2>&1 || {
    tail -20 "$build/build.log" >&2
    echo "replay-check: cannot build derrix-sim (see $build/build.log)"
    echo "0 passed, $count failed"
    exit 1
  }
fi

sim=$(realpath "$sim")
work=$(mktemp -d "${TMPDIR:-/tmp}/derrix-replay-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
start=$(date +%s)

# One seed: record in one folder, replay in another; its verdict in results/SEED.
check() {
  local seed=$1 rec="$work/$1/record" rep="$work/$1/replay"
  mkdir -p "$rec" "$rep"
  cp "$root/assets/DERRIX.OV1" "$root/assets/DERRIX.OV2" "$rec/"
  cp "$root/assets/DERRIX.OV1" "$root/assets/DERRIX.OV2" "$rep/"
  if ((seed % 3 == 0)); then
    printf 'ANN, 40000,7,01-02-1991\r\nBOB, 9000,3,02-03-1991\r\n' >"$rec/DERRIX.HSC"
    for _ in 1 2 3 4 5 6 7 8; do printf -- '---,0,0,----------\r\n' >>"$rec/DERRIX.HSC"; done
  fi
  if ((seed % 5 == 0)); then
    echo 2 >"$rec/DERRIX.SPD"
    echo 2 >"$rep/DERRIX.SPD"
  fi
  # The replay's folder has a table of its own, which the replay must leave alone.
  printf 'OWN, 1,1,12-12-2026\r\n' >"$rep/DERRIX.HSC"
  for _ in 1 2 3 4 5 6 7 8 9; do printf -- '---,0,0,----------\r\n' >>"$rep/DERRIX.HSC"; done
  cp "$rep/DERRIX.HSC" "$work/$seed/own.hsc"
  local extra=()
  # A game ends soon after the last level the player lays pieces on, which keeps the check short.
  if ((seed % 2 == 1)); then extra=(--max-seconds 800); else extra=(--last-level 5); fi
  if ((seed % 4 == 0)); then extra=(--games 2 --last-level 3); fi
  local verdict=ok
  if ! (cd "$rec" && "$sim" --autoplay --seed "$seed" "${extra[@]}" --record game.dxr --trace trace.txt \
          --sound-log sound.txt >out.txt 2>err.txt); then
    verdict="FAILED: the recording run failed: $(head -c 300 "$rec/err.txt")"
  elif ! (cd "$rep" && "$sim" --replay "$rec/game.dxr" --verify --trace trace.txt --sound-log sound.txt \
            >out.txt 2>err.txt); then
    verdict="FAILED: $(head -c 300 "$rep/err.txt")"
  elif ! cmp -s "$rec/trace.txt" "$rep/trace.txt"; then
    verdict="FAILED: the traces differ"
  elif ! cmp -s "$rec/sound.txt" "$rep/sound.txt"; then
    verdict="FAILED: the sound logs differ"
  elif ! cmp -s "$rep/DERRIX.HSC" "$work/$seed/own.hsc"; then
    verdict="FAILED: the replay changed the folder's own high score table"
  else
    verdict="ok: $(wc -l <"$rec/game.dxr") lines, $(cat "$rep/out.txt")"
  fi
  echo "seed $seed $verdict" >"$work/results.$seed"
  [[ $verdict == ok* ]] && rm -rf "${work:?}/$seed"
}
export -f check
export root sim work

seq 1 "$count" | xargs -P "$(nproc)" -I{} bash -c 'check {}'
passed=0
failed=0
for seed in $(seq 1 "$count"); do
  line=$(cat "$work/results.$seed" 2>/dev/null || echo "seed $seed FAILED: no verdict")
  echo "$line"
  if [[ $line == "seed $seed ok"* ]]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "replayed $count games in $(($(date +%s) - start)) s"
echo
echo "$passed passed, $failed failed"
((failed == 0))
