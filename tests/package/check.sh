#!/usr/bin/env bash
# Checks Zelvo as other programs get it, from a finished build:
#   tests/package/check.sh SOURCE_DIR BUILD_DIR [SHARED_BUILD_DIR]
# installs BUILD_DIR into a temporary prefix; builds and runs examples/consumer through
# find_package, pkg-config and add_subdirectory; checks that asking for a newer version
# fails clearly; makes the Debian package with cpack and checks its contents and
# dependencies. When BUILD_DIR has the accessibility bridge, it is installed, found and
# linked by the consumer as well. With SHARED_BUILD_DIR, the libraries are also built shared there (kept
# between runs, so a second run only relinks) and the consumer runs against them.
set -euo pipefail
SRC=$(cd "$1" && pwd)
BUILD=$(cd "$2" && pwd)
SHARED=${3:-}
WORK=$BUILD/package-check
rm -rf "$WORK"
mkdir -p "$WORK"
CONSUMER=$SRC/examples/consumer
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
# The build made the bridge when it found its libraries (platform/a11y/CMakeLists.txt).
ATSPI=
if [ -f "$BUILD/platform/a11y/libzelvo_atspi.a" ]; then ATSPI=1; fi
# The consumer's builds are small; plain flags keep the subproject build quick.
export CMAKE_BUILD_TYPE=

step() { echo "== $*"; }
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# run_consumer EXE [bridge]: runs it headless and checks what it reports; with "bridge",
# that it was linked with the accessibility bridge.
run_consumer() {
  local out
  out=$("$1" "$WORK/consumer.png") || fail "$1 exited with $?"
  grep -qx "chosen: Banana,Damson" <<<"$out" || fail "$1 printed: $out"
  grep -qx "Fruit: TZelvo" <<<"$out" || fail "$1 made no TZelvo: $out"
  if [ "${2:-}" = bridge ]; then
    grep -qx "accessibility bridge: linked" <<<"$out" || fail "$1 has no bridge: $out"
  fi
}

step "install into a temporary prefix"
PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log"
for f in include/zelvo/zelvo/Zelvo.h include/zelvo/flat/FlatZelvo.h \
  include/zelvo/platform/vcl/Forms.h include/zelvo/platform/win/headless/HeadlessSession.h \
  lib/cmake/Zelvo/ZelvoConfig.cmake lib/cmake/Zelvo/ZelvoConfigVersion.cmake \
  lib/pkgconfig/zelvo.pc lib/libzelvo.a lib/libzelvo_vcl.a lib/libzelvo_win.a bin/zelvo-demo; do
  [ -e "$PREFIX/$f" ] || fail "not installed: $f"
done
if [ -n "$ATSPI" ]; then
  for f in include/zelvo/platform/a11y/AtspiBridge.h lib/libzelvo_atspi.a \
    lib/pkgconfig/zelvo-atspi.pc lib/cmake/Zelvo/ZelvoTargets.cmake; do
    [ -e "$PREFIX/$f" ] || fail "not installed: $f"
  done
  grep -q "Zelvo::atspi" "$PREFIX/lib/cmake/Zelvo/ZelvoTargets.cmake" ||
    fail "the CMake package does not export Zelvo::atspi"
fi
# Sources and test files stay out of the include folder.
if find "$PREFIX/include" -type f ! -name '*.h' | grep -q .; then
  fail "non-header files installed: $(find "$PREFIX/include" -type f ! -name '*.h')"
fi

step "consumer through find_package"
cmake -S "$CONSUMER" -B "$WORK/find" -G Ninja -DCMAKE_PREFIX_PATH="$PREFIX" >"$WORK/find.log"
cmake --build "$WORK/find" >>"$WORK/find.log"
run_consumer "$WORK/find/zelvo-consumer" ${ATSPI:+bridge}

step "a newer version than installed is refused"
mkdir -p "$WORK/newer"
cat >"$WORK/newer/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(newer LANGUAGES CXX)
find_package(Zelvo 9.1 CONFIG REQUIRED)
CMAKE
if cmake -S "$WORK/newer" -B "$WORK/newer/build" -DCMAKE_PREFIX_PATH="$PREFIX" \
  >"$WORK/newer.log" 2>&1; then
  fail "find_package(Zelvo 9.1) succeeded"
fi
# CMake wraps its message; compare with the lines joined.
newer=$(tr -s ' \n' '  ' <"$WORK/newer.log")
grep -q "compatible with requested version \"9.1\"" <<<"$newer" &&
  grep -q "version: $VERSION" <<<"$newer" ||
  fail "unclear version error: $(cat "$WORK/newer.log")"

step "consumer through pkg-config"
mkdir -p "$WORK/pkgconfig"
# shellcheck disable=SC2046 # the flags are meant to split
PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig c++ -o "$WORK/pkgconfig/zelvo-consumer" \
  "$CONSUMER/main.cpp" $(PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig pkg-config --cflags --libs zelvo)
run_consumer "$WORK/pkgconfig/zelvo-consumer"
if [ -n "$ATSPI" ]; then
  step "consumer with the accessibility bridge through pkg-config"
  # shellcheck disable=SC2046
  PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig c++ -o "$WORK/pkgconfig/zelvo-consumer-atspi" \
    "$CONSUMER/main.cpp" $(PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig pkg-config --cflags --libs zelvo-atspi)
  run_consumer "$WORK/pkgconfig/zelvo-consumer-atspi" bridge
fi

step "consumer through add_subdirectory"
cmake -S "$CONSUMER" -B "$WORK/sub" -G Ninja -DZELVO_SOURCE_DIR="$SRC" >"$WORK/sub.log"
# A subproject builds the libraries and nothing else of Zelvo's.
for t in zelvo_tests zelvo-demo zelvo_bench zelvo-example; do
  if ninja -C "$WORK/sub" -t targets all | grep -q "^$t:"; then fail "subproject has $t"; fi
done
cmake --build "$WORK/sub" >>"$WORK/sub.log"
run_consumer "$WORK/sub/zelvo-consumer" ${ATSPI:+bridge}

step "Debian package"
(cd "$BUILD" && cpack -G DEB -B "$WORK/deb" >"$WORK/cpack.log")
DEB=$WORK/deb/zelvo_${VERSION}_$(dpkg --print-architecture).deb
[ -f "$DEB" ] || fail "no $DEB: $(ls "$WORK/deb")"
dpkg-deb -c "$DEB" | awk '{print $6}' >"$WORK/deb-contents.txt"
for f in ./usr/include/zelvo/zelvo/Zelvo.h ./usr/include/zelvo/platform/vcl/Forms.h \
  ./usr/lib/libzelvo.a ./usr/lib/cmake/Zelvo/ZelvoConfig.cmake ./usr/lib/pkgconfig/zelvo.pc \
  ./usr/bin/zelvo-demo; do
  grep -qx "$f" "$WORK/deb-contents.txt" || fail "the package lacks $f"
done
NEEDED="libc6 libstdc++6 libfreetype-dev libfontconfig-dev libpng-dev libutf8proc-dev libharfbuzz-dev libfribidi-dev pkg-config"
if [ -n "$ATSPI" ]; then
  for f in ./usr/lib/libzelvo_atspi.a ./usr/include/zelvo/platform/a11y/AtspiBridge.h \
    ./usr/lib/pkgconfig/zelvo-atspi.pc; do
    grep -qx "$f" "$WORK/deb-contents.txt" || fail "the package lacks $f"
  done
  # The bridge's development files, and what the demo loads at run time (shlibdeps).
  NEEDED="$NEEDED libatk-bridge2.0-dev libatk1.0-dev libatk-bridge2.0-0"
fi
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
for d in $NEEDED; do
  tr ',' '\n' <<<"$DEPENDS" | sed 's/^ *//; s/ .*//' | grep -qxF "$d" || fail "the package does not depend on $d: $DEPENDS"
done
echo "$(basename "$DEB"): Depends: $DEPENDS"

if [ -n "$SHARED" ]; then
  step "shared libraries"
  if [ ! -f "$SHARED/build.ninja" ]; then
    cmake -S "$SRC" -B "$SHARED" -G Ninja -DBUILD_SHARED_LIBS=ON -DZELVO_BUILD_TESTS=OFF \
      -DZELVO_BENCH=OFF >"$WORK/shared.log"
  fi
  cmake --build "$SHARED" >>"$WORK/shared.log"
  SPREFIX=$WORK/shared-prefix
  cmake --install "$SHARED" --prefix "$SPREFIX" >>"$WORK/shared.log"
  soname=$(objdump -p "$SPREFIX/lib/libzelvo.so" | awk '/SONAME/ {print $2}')
  [ "$soname" = "libzelvo.so.${VERSION%.*}" ] || fail "SONAME is '$soname'"
  # Only the namespaces win, vcl and zelvo are exported.
  if nm -D --defined-only -C "$SPREFIX/lib/libzelvo_vcl.so" | awk '{$1=$2=""; print}' |
    grep -vE '^ *((typeinfo( name)? for|vtable for|VTT for|guard variable for|non-virtual thunk to) )?(win|vcl|zelvo)::|^ *((vcl|zelvo)_register_classes|zelvo_register_flat_classes|ZELVO_[0-9.]*)$' |
    grep -q .; then
    fail "libzelvo_vcl.so exports more: $(nm -D --defined-only -C "$SPREFIX/lib/libzelvo_vcl.so" | grep -vE ' (win|vcl|zelvo)::' | head)"
  fi
  cmake -S "$CONSUMER" -B "$WORK/shared-find" -G Ninja -DCMAKE_PREFIX_PATH="$SPREFIX" \
    >>"$WORK/shared.log"
  cmake --build "$WORK/shared-find" >>"$WORK/shared.log"
  run_consumer "$WORK/shared-find/zelvo-consumer"
  mkdir -p "$WORK/shared-pkgconfig"
  # shellcheck disable=SC2046
  c++ -o "$WORK/shared-pkgconfig/zelvo-consumer" "$CONSUMER/main.cpp" \
    $(PKG_CONFIG_PATH=$SPREFIX/lib/pkgconfig pkg-config --cflags --libs zelvo) \
    -Wl,-rpath,"$SPREFIX/lib"
  run_consumer "$WORK/shared-pkgconfig/zelvo-consumer"
fi
echo "package checks passed"
