# Install rules: the libraries with their exported targets (Zelvo::win, Zelvo::vcl,
# Zelvo::zelvo, and Zelvo::atspi when the accessibility bridge was built), the headers under include/zelvo keeping the paths programs include
# ("zelvo/Zelvo.h", "platform/vcl/Forms.h"), the CMake package and pkg-config files, the
# demo program; and, from a shared build, the Debian packages made from them by cpack.
include(CMakePackageConfigHelpers)

set(ZELVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zelvo)

set(ZELVO_INSTALL_TARGETS zelvo_win zelvo_vcl zelvo)
if(TARGET zelvo_atspi)
  list(APPEND ZELVO_INSTALL_TARGETS zelvo_atspi)
  set(ZELVO_NEED_ATSPI ON)
else()
  set(ZELVO_NEED_ATSPI OFF)
endif()
install(TARGETS ${ZELVO_INSTALL_TARGETS}
        EXPORT ZelvoTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
                NAMELINK_COMPONENT dev
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
# A shared build installs static archives of the same objects beside the shared libraries'
# links, so that one build makes the whole development package. The CMake package and
# pkg-config link the shared ones; a program that wants the archives names them
# (-l:libzelvo.a).
set(ZELVO_ARCHIVES "")
foreach(target IN LISTS ZELVO_INSTALL_TARGETS)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    add_library(${target}_archive STATIC $<TARGET_OBJECTS:${target}>)
    set_target_properties(${target}_archive PROPERTIES OUTPUT_NAME ${target})
    install(TARGETS ${target}_archive ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
    list(APPEND ZELVO_ARCHIVES lib${target}.a)
  elseif(type STREQUAL "STATIC_LIBRARY")
    list(APPEND ZELVO_ARCHIVES lib${target}.a)
  endif()
endforeach()
# `cmake --install --strip` (and cpack, which strips the packages' files) strips the
# shared objects and programs itself; the archives lose only their debugging sections.
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(archive ${ZELVO_ARCHIVES})
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/\${archive}\")
      endforeach()
    endif()" COMPONENT dev)
endif()

# Headers by pattern, subfolders included (the backends' headers, headless/HeadlessSession.h,
# are part of the interface). The layers' private headers stay out: the *Internal.h and
# *Impl.h files, the rasterizer's two, which build on them, the text shaper, the window
# kernel and the bridge's object wrapper; no installed header includes
# one (tests/package/check.sh compiles every installed header on its own).
foreach(dir platform zelvo flat)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zelvo/${dir} COMPONENT dev
          FILES_MATCHING PATTERN "*.h"
          PATTERN "*Internal.h" EXCLUDE
          PATTERN "*Impl.h" EXCLUDE
          PATTERN "GdiRaster.h" EXCLUDE
          PATTERN "GdiText.h" EXCLUDE
          PATTERN "Shaping.h" EXCLUDE
          PATTERN "Kernel.h" EXCLUDE
          PATTERN "Wrapper.h" EXCLUDE)
endforeach()

install(EXPORT ZelvoTargets NAMESPACE Zelvo:: DESTINATION ${ZELVO_CMAKE_DIR} COMPONENT dev)
if(SDL2_FOUND)
  set(ZELVO_NEED_SDL2 ON)
else()
  set(ZELVO_NEED_SDL2 OFF)
endif()
if(SDL2_FOUND AND X11_FOUND)
  set(ZELVO_NEED_X11 ON)
else()
  set(ZELVO_NEED_X11 OFF)
endif()
set(ZELVO_LICENSE_INSTALL_FILE ${CMAKE_INSTALL_DOCDIR}/LICENSE)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZelvoConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/ZelvoConfig.cmake
                              INSTALL_DESTINATION ${ZELVO_CMAKE_DIR}
                              PATH_VARS ZELVO_LICENSE_INSTALL_FILE)
# 0.x releases may change the interface with every minor version.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZelvoConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZelvoConfig.cmake ${PROJECT_BINARY_DIR}/ZelvoConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/ZelvoDependencies.cmake
        DESTINATION ${ZELVO_CMAKE_DIR} COMPONENT dev)

# pkg-config: with static libraries a program needs the dependencies' libraries as well,
# so they are required publicly; shared libraries bring their own.
set(ZELVO_PC_REQUIRES "freetype2 fontconfig libpng libutf8proc harfbuzz fribidi")
# No -std flag: C++20 is the least the headers need (they stop with a message below it),
# and a forced one would lower a C++23 build.
set(ZELVO_PC_CFLAGS "")
if(SDL2_FOUND)
  string(APPEND ZELVO_PC_REQUIRES " sdl2")
  if(X11_FOUND)
    string(APPEND ZELVO_PC_REQUIRES " x11")
  endif()
  set(ZELVO_PC_CFLAGS " -DZELVO_HAVE_SDL=1")
endif()
set(ZELVO_PC_LIBS "-Wl,--undefined=zelvo_register_classes -Wl,--undefined=zelvo_register_flat_classes")
string(APPEND ZELVO_PC_LIBS " -Wl,--undefined=vcl_register_classes")
if(BUILD_SHARED_LIBS)
  set(ZELVO_PC_REQUIRES_FIELD "Requires.private")
  string(APPEND ZELVO_PC_LIBS " -Wl,--no-as-needed")  # see zelvo/CMakeLists.txt
else()
  set(ZELVO_PC_REQUIRES_FIELD "Requires")
endif()
# The prefix relative to the file itself, so that an installation can be moved.
file(RELATIVE_PATH ZELVO_PC_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" ZELVO_PC_PREFIX "${ZELVO_PC_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/zelvo.pc.in ${PROJECT_BINARY_DIR}/zelvo.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zelvo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT dev)
# The bridge on its own: pkg-config --libs zelvo-atspi brings zelvo and ATK along.
if(ZELVO_NEED_ATSPI)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/zelvo-atspi.pc.in ${PROJECT_BINARY_DIR}/zelvo-atspi.pc
                 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/zelvo-atspi.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endif()

if(TARGET zelvo-demo)
  install(TARGETS zelvo-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT demo)
endif()

# The licence goes with the development files, which the CMake package points to.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
              ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT dev)

# The Debian packages split a library into its shared objects and its development files,
# so they are made from a shared build.
if(BUILD_SHARED_LIBS)
  include(${PROJECT_SOURCE_DIR}/cmake/ZelvoPackage.cmake)
endif()
