#!/usr/bin/env bash
# One entry point for a newcomer and for CI.
#   ./build.sh demo [args]   build and run the demonstration program
#                            (a window when a display exists, else headless with a screenshot)
#   ./build.sh test          build and run the whole test suite, plain and with sanitizers,
#                            and check the library as other programs get it (package)
#   ./build.sh build         only install what is missing, configure and build
#   ./build.sh quick         build and run the suite once, without the sanitizer pass
#   ./build.sh package       build, then install into a temporary prefix, build and run
#                            examples/consumer three ways, make and check the Debian
#                            package, and the same with shared libraries (build-shared)
#   ./build.sh bench [args]  build and run the benchmarks
# Missing Debian packages are installed when run as root. A second run with nothing
# changed only checks and takes seconds.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)

PACKAGES=(build-essential cmake ninja-build pkg-config libfreetype-dev libfontconfig-dev
  fontconfig fonts-dejavu-core fonts-liberation libpng-dev libutf8proc-dev libsdl2-dev googletest
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils libx11-dev dpkg-dev
  libatk-bridge2.0-dev libatk1.0-dev at-spi2-core dbus python3-pyatspi
  openbox  # a window manager for the end-to-end test of the demo on a desktop
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Run this script as root once, or: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure_and_build DIR [cmake options...]
configure_and_build() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
  fi
  cmake --build "$dir"
}

run_tests() {
  local dir=$1
  (cd "$dir" && ctest --output-on-failure -j"$(nproc)" --timeout 300)
}

cmd=${1:-test}
shift || true
install_packages
case "$cmd" in
  build)
    configure_and_build build
    ;;
  demo)
    configure_and_build build -DZELVO_BENCH=OFF
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
      echo "No display: running headless, screenshot in build/demo.png"
      exec build/demo/zelvo-demo --headless --screenshot build/demo.png
    fi
    exec build/demo/zelvo-demo "$@"
    ;;
  quick)
    configure_and_build build
    run_tests build
    ;;
  test)
    configure_and_build build
    run_tests build
    configure_and_build build-san -DZELVO_SANITIZE=ON -DZELVO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-san
    tests/package/check.sh "$ROOT" build build-shared
    ;;
  package)
    configure_and_build build
    tests/package/check.sh "$ROOT" build build-shared
    ;;
  bench)
    configure_and_build build
    exec build/bench/zelvo_bench "$@"
    ;;
  *)
    sed -n '2,14p' "$0"
    exit 2
    ;;
esac
