#!/usr/bin/env bash
# Builds the libFuzzer entries with clang and runs each for SECONDS (default 20)
# on a scratch copy of its seed corpus; the committed seeds are never changed.
# New inputs, crash inputs and logs stay in build-fuzz/scratch/<entry>/.
# Ends with one line of counts, one per entry.
#   fuzz.sh [SECONDS]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: $0 [SECONDS]" >&2
  exit 2
fi
bash "$root/scripts/install-deps.sh" --fuzz || exit 1

build="$root/build-fuzz"
entries=(picture high_scores speed music replay start_up)
echo "== fuzz build"
if ! CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       -DDERRIX_FUZZ=ON -DDERRIX_DESKTOP=OFF -DDERRIX_TESTS=OFF >/dev/null ||
   ! cmake --build "$build" -j2 --target "${entries[@]/#/fuzz_}"; then
  echo "== fuzz build failed"
  echo "0 passed, ${#entries[@]} failed"
  exit 1
fi

passed=0
failed=0
for name in "${entries[@]}"; do
  scratch="$build/scratch/$name"
  rm -rf "$scratch"
  mkdir -p "$scratch/corpus" "$scratch/crashes"
  cp -R "$root/tests/fuzz/corpus/$name/." "$scratch/corpus/"
  echo "== fuzz_$name for ${seconds}s"
  # Absolute paths throughout: some entries work in a folder of their own,
  # made under TMPDIR so that a crashed run leaves it in the scratch folder.
  TMPDIR="$scratch" "$build/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$scratch/crashes/" "$scratch/corpus" \
    >"$scratch/log" 2>&1
  rc=$?
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|Done [0-9]+ runs)' "$scratch/log" | tail -2
  crashes=("$scratch"/crashes/*)
  if ((rc == 0)) && [[ ! -e ${crashes[0]} ]]; then
    passed=$((passed + 1))
    echo "== fuzz_$name passed"
  else
    failed=$((failed + 1))
    echo "== fuzz_$name FAILED (exit $rc); the end of its log:"
    tail -40 "$scratch/log"
    for f in "${crashes[@]}"; do
      [[ -e $f ]] && echo "== crash input kept: $f (replay: $build/fuzz_$name $f)"
    done
  fi
done
echo
echo "$passed passed, $failed failed"
((failed == 0))
