# The Debian package: `cpack -G DEB` in the build folder makes zelvo_<version>_<arch>.deb
# with everything the install rules put in place, under /usr.
set(CPACK_PACKAGE_NAME zelvo)
set(CPACK_PACKAGE_VENDOR "Zelvo developers")
set(CPACK_PACKAGE_CONTACT "Zelvo developers <zelvo@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "drop-down selection control for C++ programs, with its window system")
set(CPACK_PACKAGE_DESCRIPTION
    "Zelvo is a drop-down selection control (TZelvo, TFlatZelvo) with multiple selection, drag reorder, an in-place editor and a command bar, together with the window system and component classes it runs on. This package holds the libraries, their headers, the CMake and pkg-config files and the demonstration program zelvo-demo, and the bridge that puts the controls on the desktop's accessibility bus for screen readers when it was built.")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
# The shared objects and the demo get their run-time dependencies from dpkg-shlibdeps; a
# program built against the package also needs the development files of every library the
# targets link, and pkg-config, through which the CMake package finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(ZELVO_DEB_DEPENDS
    "pkg-config, libfreetype-dev, libfontconfig-dev, libpng-dev, libutf8proc-dev, libharfbuzz-dev, libfribidi-dev")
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
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "at-spi2-core")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${ZELVO_DEB_DEPENDS})
# The faces text falls back to for the scripts the classic faces lack, and colour emoji.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "g++ (>= 4:12), cmake (>= 3.25), fonts-dejavu-core, fonts-liberation, fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji"
)
include(CPack)
