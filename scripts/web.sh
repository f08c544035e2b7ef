#!/usr/bin/env bash
# DERRIX in the browser: builds the page with emscripten, serves it, or tests it.
#
#   scripts/web.sh build          build-web/index.html, .js, .wasm and .data, with the
#                                 manifest, the icons and the service worker sw.js
#   scripts/web.sh serve [PORT]   builds, then serves build-web on http://127.0.0.1:PORT (default 8080)
#   scripts/web.sh test           installs what it needs (Debian's emscripten and chromium, the
#                                 npm packages of tests/web), builds, runs the page's unit tests
#                                 and the browser test; ends with "N passed, M failed"
#
# Intermediate files go to build-web-work. Compiles with at most 2 jobs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
work=$root/build-web-work
jobs=2
# Debian's emscripten finds its acorn module only here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

sources=("$root"/services/*.cpp "$root"/game/*.cpp "$root"/scores/*.cpp
         "$root"/host/desktop/keymap.cpp "$root"/host/desktop/letterbox.cpp "$root"/host/desktop/screen_watch.cpp
         "$root"/host/web/*.cpp)
# charconv_compat.h fills in the floating point std::from_chars that this libc++ lacks.
cxxflags=(-std=c++20 -O2 -fexceptions -Wall -Wextra -I"$root" -include "$root/host/web/charconv_compat.h")
linkflags=(-O2 -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
           -sENVIRONMENT=web -sMINIFY_HTML=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
           --shell-file "$root/host/web/shell.html" --pre-js "$root/host/web/web_page.js"
           --preload-file "$root/assets/DERRIX.OV1@/bundle/DERRIX.OV1"
           --preload-file "$root/assets/DERRIX.OV2@/bundle/DERRIX.OV2")

install_packages() {  # Debian packages, when missing
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Whether an object file is older than its source or anything its last build read.
stale() {
  local obj=$1 src=$2 dep=${1%.o}.d f
  [[ -f $obj && -f $dep && ! $src -nt $obj ]] || return 0
  for f in $(sed -e 's/^[^:]*://' -e 's/\\$//' "$dep"); do
    [[ -e $f && ! $f -nt $obj ]] || return 0
  done
  return 1
}

build() {
  command -v em++ >/dev/null || install_packages emscripten
  mkdir -p "$out" "$work/obj"
  local todo=() objs=() src obj
  for src in "${sources[@]}"; do
    obj=$work/obj/$(realpath --relative-to="$root" "$src" | tr '/' '_')
    obj=${obj%.cpp}.o
    objs+=("$obj")
    stale "$obj" "$src" && todo+=("$src" "$obj")
  done
  if ((${#todo[@]})); then
    echo "== compiling $((${#todo[@]} / 2)) files with em++"
    # The flags travel as one word list (the repository's path has no blanks).
    WEB_CXXFLAGS="${cxxflags[*]}" && export WEB_CXXFLAGS
    printf '%s\0' "${todo[@]}" |
      xargs -0 -n2 -P"$jobs" sh -c 'em++ $WEB_CXXFLAGS -MMD -MP -c "$0" -o "$1" || exit 255' ||
      { echo "web build: compiling failed" >&2; return 1; }
  fi
  echo "== linking build-web/index.html"
  local log=$work/link.log
  if ! em++ "${objs[@]}" "${linkflags[@]}" -o "$out/index.html" >"$log" 2>&1; then
    cat "$log" >&2
    echo "web build: linking failed" >&2
    return 1
  fi
  grep -v '^$' "$log" || true
  page_files
  local f total=0 size
  for f in index.html index.js index.wasm index.data; do
    size=$(stat -c %s "$out/$f")
    total=$((total + size))
    printf '   %-12s %8d bytes\n' "$f" "$size"
  done
  printf '   %-12s %8d bytes\n' "total" "$total"
}

# The page's other files: the manifest, the icons, and the service worker named
# after a digest of everything it keeps, so that a new build replaces its cache.
page_files() {
  mkdir -p "$out/icons"
  cp "$root/host/web/manifest.webmanifest" "$out/"
  cp "$root"/assets/icons/derrix-{16,32,48,64,128,192,256,512}.png "$out/icons/"
  local digest
  digest=$(cd "$out" && cat index.html index.js index.wasm index.data manifest.webmanifest icons/*.png |
           sha256sum | cut -c1-16)
  sed "s/@BUILD@/$digest/" "$root/host/web/sw.js" >"$out/sw.js"
}

serve() {
  local port=${1:-8080}
  [[ $port =~ ^[0-9]{2,5}$ ]] || { echo "web serve: PORT must be a number" >&2; exit 2; }
  build
  echo "== serving build-web on http://127.0.0.1:$port/ (Ctrl+C stops)"
  cd "$out" && exec python3 -m http.server --bind 127.0.0.1 "$port"
}

test_all() {
  install_packages emscripten chromium cmake g++ make libgtest-dev
  # Node may come from elsewhere than Debian; its npm then comes with it.
  command -v npm >/dev/null || install_packages nodejs npm
  local passed=0 failed=0 status=0
  mkdir -p "$work"

  echo "== derrix-sim (native, for the pictures to compare with)"
  if ! { cmake -S "$root" -B "$work/native" -DCMAKE_BUILD_TYPE=Release -DDERRIX_DESKTOP=OFF -DDERRIX_TESTS=OFF \
           >"$work/native.log" 2>&1 &&
         cmake --build "$work/native" --target derrix-sim -j"$jobs" >>"$work/native.log" 2>&1; }; then
    cat "$work/native.log" >&2
    echo "web test: derrix-sim did not build"
    echo "0 passed, 1 failed"
    return 1
  fi

  echo "== unit tests of the page's input and options (native)"
  local unit=$work/web_unit_tests
  if g++ -std=c++20 -O1 -Wall -Wextra -I"$root" "$root/tests/web/page_input_tests.cpp" \
       "$root/host/web/page_input.cpp" "$root/host/web/web_options.cpp" \
       "$root/host/desktop/keymap.cpp" "$root/host/desktop/letterbox.cpp" \
       -lgtest -lgtest_main -pthread -o "$unit"; then
    local log=$work/unit.log n
    "$unit" | tee "$log" || status=1
    n=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?.*/\1/p' "$log" | tail -1)
    passed=$((passed + ${n:-0}))
    n=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below.*/\1/p' "$log" | tail -1)
    failed=$((failed + ${n:-0}))
    grep -q '^\[  PASSED  \]' "$log" || { failed=$((failed + 1)); status=1; }
  else
    echo "web test: the unit tests did not build"
    failed=$((failed + 1))
    status=1
  fi

  echo "== web build"
  if ! build; then
    echo "$passed passed, $((failed + 1)) failed"
    return 1
  fi

  echo "== npm packages of tests/web"
  if ! (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >"$work/npm.log" 2>&1); then
    cat "$work/npm.log" >&2
    echo "web test: npm ci failed"
    echo "$passed passed, $((failed + 1)) failed"
    return 1
  fi

  echo "== browser test"
  local blog=$work/browser.log
  DERRIX_ROOT=$root DERRIX_PAGE=$out DERRIX_SIM=$work/native/derrix-sim DERRIX_WORK=$work \
    timeout 600 node "$root/tests/web/browser_test.mjs" 2>&1 | tee "$blog" || status=1
  local line
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$blog" | tail -1 || true)
  if [[ -z $line ]]; then
    echo "web test: the browser test ended without its counts"
    failed=$((failed + 1))
    status=1
  else
    passed=$((passed + ${line%% passed*}))
    local bad=${line#*, }
    failed=$((failed + ${bad%% failed*}))
  fi
  ((failed == 0)) || status=1
  echo
  echo "$passed passed, $failed failed"
  return $status
}

case ${1:-} in
  build) build ;;
  serve) shift; serve "$@" ;;
  test) test_all ;;
  *) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
