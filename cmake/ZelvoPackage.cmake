# The Debian packages, made by `cpack -G DEB` in a shared build configured for /usr
# (`cmake -DBUILD_SHARED_LIBS=ON -DCMAKE_INSTALL_PREFIX=/usr`, which gives the multiarch
# library folder): Debian's usual split of a library.
#   libzelvo0.3   the shared libraries, stripped, named by their SONAME (libzelvo.so.0.3 …)
#   libzelvo-dev  headers, the CMake package, pkg-config files, the static archives and the
#                 shared libraries' links
#   zelvo-demo    the demonstration program
# Each carries the licence as /usr/share/doc/<package>/copyright, with a changelog.
set(ZELVO_DEB_RUNTIME libzelvo${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
set(ZELVO_DEB_DEV libzelvo-dev)
set(ZELVO_DEB_DEMO zelvo-demo)

set(CPACK_PACKAGE_NAME zelvo)
set(CPACK_PACKAGE_VENDOR "The Zelvo authors")
set(CPACK_PACKAGE_CONTACT "The Zelvo authors <zelvo@zelvo.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The first line of every package's description; the rest says what each holds.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drop-down selection control for C++ programs")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
if(TARGET zelvo-demo)
  list(APPEND CPACK_COMPONENTS_ALL demo)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The packages of one build go together: the development files and the demo need the
# libraries of exactly this version.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_DEMO_DEPENDS runtime)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${ZELVO_DEB_RUNTIME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# A shlibs file, so that programs built against the libraries depend on this package.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/triggers)
file(WRITE ${PROJECT_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "Zelvo is a drop-down selection control (TZelvo, TFlatZelvo) with multiple
selection, drag reorder, an in-place editor and a command bar, together with
the window system and component classes it runs on.
.
This package holds the shared libraries.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${ZELVO_DEB_DEV})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# A program built against the package also needs the development files of every library
# the targets link, and pkg-config, through which the CMake package finds them.
set(ZELVO_DEB_DEPENDS "pkg-config, libfreetype-dev, libfontconfig-dev, libpng-dev, libutf8proc-dev, libharfbuzz-dev, libfribidi-dev")
if(SDL2_FOUND)
  string(APPEND ZELVO_DEB_DEPENDS ", libsdl2-dev")
  if(X11_FOUND)
    string(APPEND ZELVO_DEB_DEPENDS ", libx11-dev")
  endif()
endif()
if(ZELVO_NEED_ATSPI)
  # The bridge's headers pull in GLib's, which these bring along.
  string(APPEND ZELVO_DEB_DEPENDS ", libatk-bridge2.0-dev, libatk1.0-dev")
  # The bus a reader talks over; without it the bridge stays off.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS "at-spi2-core")
endif()
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS ${ZELVO_DEB_DEPENDS})
set(CPACK_DEBIAN_DEV_PACKAGE_RECOMMENDS "g++ (>= 4:12), cmake (>= 3.25)")
# The faces text falls back to for the scripts the classic faces lack, and colour emoji.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS
    "fonts-dejavu-core, fonts-liberation, fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji")
set(CPACK_DEBIAN_DEV_DESCRIPTION
    "Zelvo is a drop-down selection control (TZelvo, TFlatZelvo) with multiple
selection, drag reorder, an in-place editor and a command bar, together with
the window system and component classes it runs on.
.
This package holds the headers (C++20), the CMake package
(find_package(Zelvo)), the pkg-config files and the static libraries.")

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME ${ZELVO_DEB_DEMO})
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION x11)
# The program loads Zelvo's libraries, whose package brings what they load in turn; the
# package of those libraries is not installed while its sibling is made, so dpkg-shlibdeps
# could not resolve them.
set(CPACK_DEBIAN_DEMO_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEMO_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
set(CPACK_DEBIAN_DEMO_DESCRIPTION
    "Zelvo is a drop-down selection control (TZelvo, TFlatZelvo) with multiple
selection, drag reorder, an in-place editor and a command bar.
.
This package holds zelvo-demo, a window with eight configured controls.")

# The copyright file and changelog of each package, only for the packages: a plain
# installation has the licence in the documentation folder.
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian-copyright.in
               ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
string(TIMESTAMP ZELVO_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian-changelog.in
               ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -n -9 -c ${PROJECT_BINARY_DIR}/debian/changelog >
          ${PROJECT_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(zelvo_debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
foreach(component runtime dev demo)
  string(TOUPPER ${component} upper)
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
include(CPack)
