#!/usr/bin/env bash
# Builds DERRIX and runs every test twice: in a plain build, and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer. Ends with one line of counts.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" --window || exit 1
jobs=$(nproc)
passed=0
failed=0
status=0

run_suite() {  # name, build folder, extra cmake options...
  local name=$1 dir=$2
  shift 2
  echo "== $name build"
  if ! cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null ||
     ! cmake --build "$dir" -j"$jobs"; then
    echo "== $name build failed"
    status=1
    failed=$((failed + 1))
    return
  fi
  echo "== $name tests"
  local log="$dir/ctest.log"
  (cd "$dir" && ctest -j"$jobs" --output-on-failure) 2>&1 | tee "$log"
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  if [[ -z $line ]]; then
    status=1
    failed=$((failed + 1))
    return
  fi
  local total bad skipped
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*tests passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  # CTest counts a skipped test as passed; here it counts as failed.
  skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log")
  if ((skipped > 0)); then
    echo "== $name: $skipped skipped tests, counted as failed"
    bad=$((bad + skipped))
  fi
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  ((bad == 0)) || status=1
}

run_checks() {  # name, command...: a script that ends with its own "N passed, M failed" line
  local name=$1
  shift
  echo "== $name"
  local log
  log=$(mktemp)
  "$@" 2>&1 | tee "$log"
  local code=${PIPESTATUS[0]}
  local line
  line=$(grep -E '^([A-Za-z]+: )?[0-9]+ passed, [0-9]+ failed' "$log" | tail -1)
  rm -f "$log"
  if [[ -z $line ]]; then
    echo "== $name gave no count"
    status=1
    failed=$((failed + 1))
    return
  fi
  local good bad
  good=$(sed -E 's/^([A-Za-z]+: )?([0-9]+) passed.*/\2/' <<<"$line")
  bad=$(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$line")
  passed=$((passed + good))
  failed=$((failed + bad))
  if ((bad != 0 || code != 0)); then status=1; fi
}

run_suite "plain" "$root/build-test"
run_suite "sanitized" "$root/build-sanitize" -DDERRIX_SANITIZE=ON
DERRIX_BUILD="$root/build-test" run_checks "window" bash "$root/scripts/window-check.sh"
DERRIX_BUILD="$root/build-test" run_checks "window behaviour" bash "$root/scripts/window-behaviour.sh"
DERRIX_BUILD="$root/build-test" run_checks "install" bash "$root/scripts/install-check.sh"
run_checks "fuzzing" bash "$root/scripts/fuzz.sh" 20
run_checks "browser" bash "$root/scripts/web.sh" test
echo
echo "$passed passed, $failed failed"
exit $status
