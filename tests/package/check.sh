#!/usr/bin/env bash
# Checks Zelvo as other programs get it, from a finished build:
#   tests/package/check.sh SOURCE_DIR BUILD_DIR [SHARED_BUILD_DIR]
# installs BUILD_DIR into a temporary prefix; compiles every installed header on its own
# (g++ and clang++, -Wall -Wextra -Werror -pedantic; below C++20 each must stop at once with
# its #error); builds and runs examples/consumer through find_package, pkg-config and
# add_subdirectory; checks that asking for a newer version fails clearly. When BUILD_DIR
# has the accessibility bridge, it is installed, found and linked by the consumer as well.
# With SHARED_BUILD_DIR, the libraries are also built shared there for /usr (kept between
# runs, so a second run only relinks): their SONAME and exported names are checked, the
# consumer runs against them, and the Debian packages are made from them with cpack,
# checked for contents, stripping, copyright files and dependencies, passed through
# lintian without an error, unpacked, and the consumer built and run against them.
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

# libdir BUILD_DIR: the library folder the build installs into (GNUInstallDirs).
libdir() { sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$1/CMakeCache.txt"; }

step "install into a temporary prefix"
PREFIX=$WORK/prefix
LIB=$(libdir "$BUILD")
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log"
for f in include/zelvo/zelvo/Zelvo.h include/zelvo/zelvo/Version.h include/zelvo/flat/FlatZelvo.h \
  include/zelvo/platform/vcl/Forms.h include/zelvo/platform/win/headless/HeadlessSession.h \
  "$LIB/cmake/Zelvo/ZelvoConfig.cmake" "$LIB/cmake/Zelvo/ZelvoConfigVersion.cmake" \
  "$LIB/pkgconfig/zelvo.pc" "$LIB/libzelvo.a" "$LIB/libzelvo_vcl.a" "$LIB/libzelvo_win.a" \
  bin/zelvo-demo share/doc/zelvo/LICENSE; do
  [ -e "$PREFIX/$f" ] || fail "not installed: $f"
done
if [ -n "$ATSPI" ]; then
  for f in include/zelvo/platform/a11y/AtspiBridge.h "$LIB/libzelvo_atspi.a" \
    "$LIB/pkgconfig/zelvo-atspi.pc" "$LIB/cmake/Zelvo/ZelvoTargets.cmake"; do
    [ -e "$PREFIX/$f" ] || fail "not installed: $f"
  done
  grep -q "Zelvo::atspi" "$PREFIX/$LIB/cmake/Zelvo/ZelvoTargets.cmake" ||
    fail "the CMake package does not export Zelvo::atspi"
fi
# Sources and test files stay out of the include folder, and so do the private headers.
if find "$PREFIX/include" -type f ! -name '*.h' | grep -q .; then
  fail "non-header files installed: $(find "$PREFIX/include" -type f ! -name '*.h')"
fi
private=$(find "$PREFIX/include" -name '*Internal.h' -o -name '*Impl.h')
[ -z "$private" ] || fail "private headers installed: $private"
# The licence is named wherever a user finds the library.
grep -qx "License: MIT" "$PREFIX/$LIB/pkgconfig/zelvo.pc" || fail "zelvo.pc names no licence"
grep -q 'ZELVO_LICENSE "MIT"' "$PREFIX/$LIB/cmake/Zelvo/ZelvoConfig.cmake" ||
  fail "the CMake package names no licence"
export PKG_CONFIG_PATH=$PREFIX/$LIB/pkgconfig

step "every installed header compiles on its own"
# C++20 is a usage requirement, never a flag forced on the program (it would lower C++23).
PCFLAGS=$(pkg-config --cflags zelvo ${ATSPI:+zelvo-atspi})
case " $PCFLAGS " in *" -std="*) fail "pkg-config forces a language level: $PCFLAGS" ;; esac
COMPILERS=g++
if command -v clang++ >/dev/null; then COMPILERS="g++ clang++"; fi
export PCFLAGS COMPILERS WORK
# header_alone HEADER: compiles a file that includes only HEADER with each compiler, in
# C++20 without a warning, and in C++17 to the header's #error and no further.
header_alone() {
  local h=$1 tu out
  tu=$WORK/headers/$(tr '/' '_' <<<"$h").cpp
  printf '#include "%s"\n' "$h" >"$tu"
  for cxx in $COMPILERS; do
    # shellcheck disable=SC2086
    out=$("$cxx" -std=c++20 -Wall -Wextra -Werror -pedantic $PCFLAGS -fsyntax-only "$tu" 2>&1) ||
      { echo "$cxx, C++20: $h: $out" | head -5; return 1; }
    # shellcheck disable=SC2086
    out=$("$cxx" -std=c++17 $PCFLAGS -fsyntax-only "$tu" 2>&1 | grep -m1 'error')
    grep -q 'LanguageLevel.h.*Zelvo needs C++20' <<<"$out" ||
      { echo "$cxx, C++17: $h: first error: $out"; return 1; }
  done
}
export -f header_alone
mkdir -p "$WORK/headers"
(cd "$PREFIX/include/zelvo" && find . -name '*.h' | sed 's|^\./||' | sort) >"$WORK/headers.txt"
# shellcheck disable=SC2016 # expanded by the inner shell
if ! xargs -P 4 -I{} bash -c 'header_alone "$1"' _ {} <"$WORK/headers.txt" >"$WORK/headers.log" 2>&1; then
  fail "headers that do not compile alone:
$(cat "$WORK/headers.log")"
fi
echo "$(wc -l <"$WORK/headers.txt") headers, each alone with $COMPILERS"
# A program of a later standard keeps it with the package's flags.
printf '#include "zelvo/Zelvo.h"\nstatic_assert(__cplusplus > 202002L, "lowered");\n' \
  >"$WORK/headers/cxx23.cpp"
# shellcheck disable=SC2086
c++ -std=c++23 $PCFLAGS -fsyntax-only "$WORK/headers/cxx23.cpp" ||
  fail "the package's flags lower a C++23 build"
# The version macros say what the package says.
printf '#include <cstdio>\n#include "zelvo/Version.h"\nint main() { std::printf("%%d.%%d.%%d %%s\\n", ZELVO_VERSION_MAJOR, ZELVO_VERSION_MINOR, ZELVO_VERSION_PATCH, ZELVO_VERSION_STRING); }\n' >"$WORK/headers/version.cpp"
# shellcheck disable=SC2086
c++ -std=c++20 $PCFLAGS -o "$WORK/headers/version" "$WORK/headers/version.cpp"
[ "$("$WORK/headers/version")" = "$VERSION $VERSION" ] ||
  fail "zelvo/Version.h says $("$WORK/headers/version"), the package $VERSION"

if command -v doxygen >/dev/null && ninja -C "$BUILD" -t targets all | grep -q '^docs:'; then
  step "API reference"
  # Doxygen fails on any warning of the installed headers or the pages.
  cmake --build "$BUILD" --target docs >"$WORK/docs.log" 2>&1 ||
    fail "the API reference has warnings: $(grep -E 'warning|error' "$WORK/docs.log" | head -5)"
  [ -f "$BUILD/docs/reference/html/classzelvo_1_1TZelvo.html" ] || fail "no page for TZelvo"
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
# The program chooses its language level, C++20 or later.
# shellcheck disable=SC2046 # the flags are meant to split
c++ -std=c++20 -o "$WORK/pkgconfig/zelvo-consumer" "$CONSUMER/main.cpp" \
  $(pkg-config --cflags --libs zelvo)
run_consumer "$WORK/pkgconfig/zelvo-consumer"
if [ -n "$ATSPI" ]; then
  step "consumer with the accessibility bridge through pkg-config"
  # shellcheck disable=SC2046
  c++ -std=c++20 -o "$WORK/pkgconfig/zelvo-consumer-atspi" "$CONSUMER/main.cpp" \
    $(pkg-config --cflags --libs zelvo-atspi)
  run_consumer "$WORK/pkgconfig/zelvo-consumer-atspi" bridge
fi
unset PKG_CONFIG_PATH

step "consumer through add_subdirectory"
cmake -S "$CONSUMER" -B "$WORK/sub" -G Ninja -DZELVO_SOURCE_DIR="$SRC" >"$WORK/sub.log"
# A subproject builds the libraries and nothing else of Zelvo's.
for t in zelvo_tests zelvo-demo zelvo_bench zelvo-example; do
  if ninja -C "$WORK/sub" -t targets all | grep -q "^$t:"; then fail "subproject has $t"; fi
done
cmake --build "$WORK/sub" >>"$WORK/sub.log"
run_consumer "$WORK/sub/zelvo-consumer" ${ATSPI:+bridge}

if [ -n "$SHARED" ]; then
  step "shared libraries"
  # Configured for /usr, so that the library folder is the multiarch one the packages use.
  cmake -S "$SRC" -B "$SHARED" -G Ninja -DBUILD_SHARED_LIBS=ON -DZELVO_BUILD_TESTS=OFF \
    -DZELVO_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr >"$WORK/shared.log"
  cmake --build "$SHARED" >>"$WORK/shared.log"
  SLIB=$(libdir "$SHARED")
  [ "$SLIB" = "lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" ] ||
    fail "$SHARED installs libraries into $SLIB (configure it with -DCMAKE_INSTALL_PREFIX=/usr)"
  SPREFIX=$WORK/shared-prefix
  cmake --install "$SHARED" --prefix "$SPREFIX" >>"$WORK/shared.log"
  for lib in libzelvo libzelvo_vcl libzelvo_win; do
    soname=$(objdump -p "$SPREFIX/$SLIB/$lib.so" | awk '/SONAME/ {print $2}')
    [ "$soname" = "$lib.so.${VERSION%.*}" ] || fail "$lib: SONAME is '$soname'"
  done
  # Exported: only names of the namespaces win, vcl and zelvo, and of those only what the
  # installed headers declare: no Impl structure, nothing of the namespaces only private
  # headers open.
  exported=0
  for lib in libzelvo libzelvo_vcl libzelvo_win; do
    nm -D --defined-only -C "$SPREFIX/$SLIB/$lib.so" | awk '{$1=$2=""; sub(/^  /, ""); print}' \
      >"$WORK/$lib.exports"
    outside=$(grep -vE '^((typeinfo( name)? for|vtable for|VTT for|guard variable for|non-virtual thunk to) )?[^(]*\b(win|vcl|zelvo)::|^((vcl|zelvo)_register_classes|zelvo_register_flat_classes|ZELVO_[0-9.]*)$' \
      "$WORK/$lib.exports" | head -5 || true)
    [ -z "$outside" ] || fail "$lib.so exports names outside Zelvo's namespaces: $outside"
    private=$(grep -E '::Impl\b|win::(wm|edit|listbox|gdi)::|zelvo::detail::' "$WORK/$lib.exports" |
      head -5 || true)
    [ -z "$private" ] || fail "$lib.so exports private names: $private"
    exported=$((exported + $(wc -l <"$WORK/$lib.exports")))
  done
  echo "$exported names exported"
  cmake -S "$CONSUMER" -B "$WORK/shared-find" -G Ninja -DCMAKE_PREFIX_PATH="$SPREFIX" \
    >>"$WORK/shared.log"
  cmake --build "$WORK/shared-find" >>"$WORK/shared.log"
  run_consumer "$WORK/shared-find/zelvo-consumer"
  mkdir -p "$WORK/shared-pkgconfig"
  # shellcheck disable=SC2046
  c++ -std=c++20 -o "$WORK/shared-pkgconfig/zelvo-consumer" "$CONSUMER/main.cpp" \
    $(PKG_CONFIG_PATH=$SPREFIX/$SLIB/pkgconfig pkg-config --cflags --libs zelvo) \
    -Wl,-rpath,"$SPREFIX/$SLIB"
  run_consumer "$WORK/shared-pkgconfig/zelvo-consumer"

  step "Debian packages"
  (cd "$SHARED" && cpack -G DEB -B "$WORK/deb" >"$WORK/cpack.log")
  ARCH=$(dpkg --print-architecture)
  RUNTIME=libzelvo${VERSION%.*}
  declare -A DEBS=([runtime]=$WORK/deb/${RUNTIME}_${VERSION}_$ARCH.deb
    [dev]=$WORK/deb/libzelvo-dev_${VERSION}_$ARCH.deb [demo]=$WORK/deb/zelvo-demo_${VERSION}_$ARCH.deb)
  for part in runtime dev demo; do
    deb=${DEBS[$part]}
    [ -f "$deb" ] || fail "no $deb: $(ls "$WORK/deb")"
    dpkg-deb -c "$deb" | awk '{print $6}' >"$WORK/$part-contents.txt"
    grep -qx "./usr/share/doc/$(dpkg-deb -f "$deb" Package)/copyright" "$WORK/$part-contents.txt" ||
      fail "$(basename "$deb") has no copyright file"
  done
  M=./usr/$SLIB
  for f in $M/libzelvo.so.${VERSION%.*} $M/libzelvo.so.$VERSION $M/libzelvo_vcl.so.$VERSION \
    $M/libzelvo_win.so.$VERSION; do
    grep -qx "$f" "$WORK/runtime-contents.txt" || fail "$RUNTIME lacks $f"
  done
  others=$(grep -vE '^\./(usr/(lib/.*|share/|share/doc/.*)?)?$' "$WORK/runtime-contents.txt" || true)
  [ -z "$others" ] || fail "$RUNTIME holds more than libraries: $(head -3 <<<"$others")"
  for f in ./usr/include/zelvo/zelvo/Zelvo.h ./usr/include/zelvo/zelvo/Version.h \
    ./usr/include/zelvo/platform/vcl/Forms.h $M/libzelvo.a $M/libzelvo_vcl.a $M/libzelvo_win.a \
    $M/libzelvo.so $M/cmake/Zelvo/ZelvoConfig.cmake $M/pkgconfig/zelvo.pc; do
    grep -qx "$f" "$WORK/dev-contents.txt" || fail "libzelvo-dev lacks $f"
  done
  if grep -qE '(Internal|Impl)\.h$' "$WORK/dev-contents.txt"; then fail "libzelvo-dev has private headers"; fi
  grep -qx ./usr/bin/zelvo-demo "$WORK/demo-contents.txt" || fail "zelvo-demo lacks the program"
  # Stripped: neither a symbol table nor debugging sections in what the packages install.
  mkdir -p "$WORK/debroot"
  for part in runtime dev demo; do dpkg-deb -x "${DEBS[$part]}" "$WORK/debroot"; done
  for f in "$WORK/debroot/usr/$SLIB"/libzelvo*.so."$VERSION" "$WORK/debroot/usr/bin/zelvo-demo"; do
    if readelf -S "$f" | grep -qE '\.(symtab|debug_info)\b'; then fail "not stripped: $f"; fi
  done
  for f in "$WORK/debroot/usr/$SLIB"/libzelvo*.a; do
    if readelf -S "$f" 2>/dev/null | grep -q '\.debug_info'; then fail "debugging sections left in $f"; fi
  done
  NEEDED="libc6 libstdc++6 libfreetype6 libfontconfig1 libpng16-16 libutf8proc2 libharfbuzz0b libfribidi0"
  for d in $NEEDED; do
    tr ',' '\n' <<<"$(dpkg-deb -f "${DEBS[runtime]}" Depends)" | sed 's/^ *//; s/ .*//' |
      grep -qxF "$d" || fail "$RUNTIME does not depend on $d"
  done
  for d in "$RUNTIME" pkg-config libfreetype-dev libfontconfig-dev libpng-dev libutf8proc-dev \
    libharfbuzz-dev libfribidi-dev \
    ${ATSPI:+libatk-bridge2.0-dev libatk1.0-dev}; do
    tr ',' '\n' <<<"$(dpkg-deb -f "${DEBS[dev]}" Depends)" | sed 's/^ *//; s/ .*//' |
      grep -qxF "$d" || fail "libzelvo-dev does not depend on $d"
  done
  dpkg-deb -f "${DEBS[demo]}" Depends | grep -q "$RUNTIME (= $VERSION)" ||
    fail "zelvo-demo does not depend on $RUNTIME"
  for part in runtime dev demo; do
    echo "$(basename "${DEBS[$part]}") ($(du -k "${DEBS[$part]}" | cut -f1) KB): Depends: $(dpkg-deb -f "${DEBS[$part]}" Depends)"
  done
  if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "${DEBS[@]}" >"$WORK/lintian.log" 2>&1 || true
    if grep -q '^E:' "$WORK/lintian.log"; then fail "lintian: $(grep '^E:' "$WORK/lintian.log")"; fi
    echo "lintian: no errors ($(grep -c '^W:' "$WORK/lintian.log" || true) warnings)"
  fi
  # What the packages install is enough to build and run a program.
  step "consumer against the unpacked packages"
  cmake -S "$CONSUMER" -B "$WORK/deb-find" -G Ninja -DCMAKE_PREFIX_PATH="$WORK/debroot/usr" \
    >"$WORK/deb-find.log"
  cmake --build "$WORK/deb-find" >>"$WORK/deb-find.log"
  LD_LIBRARY_PATH=$WORK/debroot/usr/$SLIB run_consumer "$WORK/deb-find/zelvo-consumer"
fi
echo "package checks passed"
