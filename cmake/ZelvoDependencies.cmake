# The libraries Zelvo's targets link, found through pkg-config. Included by the build and,
# installed, by ZelvoConfig.cmake, so that a consumer finds the same imported targets again.
# ZELVO_DEPENDENCIES_REQUIRED is REQUIRED or empty (the config file reports a missing one
# as a package that was not found instead of stopping).
find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  set(ZELVO_DEPENDENCIES_MISSING "pkg-config")
  return()
endif()
set(ZELVO_DEPENDENCIES_MISSING "")
foreach(dep IN ITEMS "FREETYPE freetype2" "FONTCONFIG fontconfig" "PNG libpng"
                     "UTF8PROC libutf8proc" "HARFBUZZ harfbuzz" "FRIBIDI fribidi")
  separate_arguments(dep)
  list(GET dep 0 prefix)
  list(GET dep 1 module)
  if(NOT TARGET PkgConfig::${prefix})
    pkg_check_modules(${prefix} ${ZELVO_DEPENDENCIES_REQUIRED} QUIET IMPORTED_TARGET ${module})
    if(NOT ${prefix}_FOUND)
      list(APPEND ZELVO_DEPENDENCIES_MISSING ${module})
    endif()
  endif()
endforeach()
# SDL2 is optional for the build and required again only when the libraries were built
# with it (ZELVO_NEED_SDL2, set by the config file).
if(NOT TARGET PkgConfig::SDL2 AND (ZELVO_WITH_SDL OR ZELVO_NEED_SDL2))
  if(ZELVO_NEED_SDL2)
    pkg_check_modules(SDL2 QUIET IMPORTED_TARGET sdl2)
    if(NOT SDL2_FOUND)
      list(APPEND ZELVO_DEPENDENCIES_MISSING sdl2)
    endif()
  else()
    pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
  endif()
endif()
# The accessibility bridge's ATK and AT-SPI bridge libraries: the build looks for them
# itself (platform/a11y, optional); an installed bridge needs them again
# (ZELVO_NEED_ATSPI, set by the config file).
if(ZELVO_NEED_ATSPI AND NOT TARGET PkgConfig::ATSPI_BRIDGE)
  pkg_check_modules(ATSPI_BRIDGE QUIET IMPORTED_TARGET atk-bridge-2.0 atk gobject-2.0 glib-2.0)
  if(NOT ATSPI_BRIDGE_FOUND)
    list(APPEND ZELVO_DEPENDENCIES_MISSING atk-bridge-2.0)
  endif()
endif()
# On X11 the SDL backend grabs the pointer itself while a popup is open (ZELVO_NEED_X11,
# set by the config file, when the libraries were built with it).
if(NOT TARGET PkgConfig::X11 AND ((ZELVO_WITH_SDL AND SDL2_FOUND) OR ZELVO_NEED_X11))
  pkg_check_modules(X11 QUIET IMPORTED_TARGET x11)
  if(ZELVO_NEED_X11 AND NOT X11_FOUND)
    list(APPEND ZELVO_DEPENDENCIES_MISSING x11)
  endif()
endif()
