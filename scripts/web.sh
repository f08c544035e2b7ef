#!/usr/bin/env bash
# DERRIX in the browser: builds the page with emscripten, serves it, or tests it.
#
#   scripts/web.sh build          build-web/index.html, .js, .wasm and .data, with the
#                                 manifest, the icons and the service worker sw.js
#   scripts/web.sh serve [PORT]   builds, then serves build-web on http://127.0.0.1:PORT (default 8080)
#   scripts/web.sh test           installs what it needs (Debian's emscripten and chromium, the
#                                 npm packages of tests/web), builds, and runs the browser test;
#                                 ends with "N passed, M failed"
#
# The build is CMake's (configured with emcmake in build-web-work/cmake); the
# page's input and options code is unit-tested natively in CTest.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
work=$root/build-web-work
jobs=2
# Debian's emscripten finds its acorn module only here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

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

build() {
  command -v emcmake >/dev/null || install_packages emscripten
  mkdir -p "$out" "$work"
  if ! { emcmake cmake -S "$root" -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release -DDERRIX_DESKTOP=OFF \
           -DDERRIX_TESTS=OFF >"$work/configure.log" 2>&1 &&
         cmake --build "$work/cmake" --target index -j"$jobs" >"$work/build.log" 2>&1; }; then
    cat "$work/configure.log" "$work/build.log" >&2
    echo "web build: failed" >&2
    return 1
  fi
  local f total=0 size
  for f in index.html index.js index.wasm index.data; do
    cp "$work/cmake/page/$f" "$out/$f"
    size=$(stat -c %s "$out/$f")
    total=$((total + size))
    printf '   %-12s %8d bytes\n' "$f" "$size"
  done
  printf '   %-12s %8d bytes\n' "total" "$total"
  page_files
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
  *) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
