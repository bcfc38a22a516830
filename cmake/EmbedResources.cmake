# Compiles every file of a folder into a target as byte arrays with a name table, so the
# program finds them by name at run time (platform/vcl/Resources.h). A resource's name
# is its file name without extension, upper-cased: ZLV_BMP_EDIT.bmp -> "ZLV_BMP_EDIT".
#
#   zelvo_embed_resources(<target> <dir> [TABLE <symbol>])
#
# With TABLE the generated file defines <symbol>[] and <symbol>_count, for a library
# that references them itself (a static library would otherwise drop an object file
# nobody names). Without it the table registers itself at program start, which suits
# executables. The file is regenerated whenever a resource changes; adding or removing
# a file re-runs the configuration through CONFIGURE_DEPENDS.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  function(zelvo_embed_resources target dir)
    cmake_parse_arguments(ARG "" "TABLE" "" ${ARGN})
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
    file(GLOB found LIST_DIRECTORIES false CONFIGURE_DEPENDS ${dir}/*)
    set(files "")
    foreach(f ${found})
      get_filename_component(fname ${f} NAME)
      if(NOT fname MATCHES "^\\.")
        list(APPEND files ${f})
      endif()
    endforeach()
    list(SORT files)
    string(REPLACE ";" "|" packed "${files}")
    set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_resources_${target}.cpp)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DTABLE=${ARG_TABLE} -DFILES=${packed}
              -P ${script}
      DEPENDS ${files} ${script}
      COMMENT "Embedding resources of ${dir} into ${target}"
      VERBATIM)
    target_sources(${target} PRIVATE ${out})
  endfunction()
  return()
endif()

# Script mode: write OUT from FILES ("|"-separated).
string(REPLACE "|" ";" files "${FILES}")
set(code "// Generated from resource files; do not edit.\n#include \"platform/vcl/Resources.h\"\n\nnamespace {\n")
set(entries "")
set(count 0)
foreach(f ${files})
  get_filename_component(name ${f} NAME_WE)
  string(TOUPPER "${name}" name)
  file(READ ${f} hex HEX)
  file(SIZE ${f} size)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # A zero byte after the data: empty files still make an array, text is terminated.
  string(APPEND code "const unsigned char res${count}[] = {${bytes}0};\n")
  string(APPEND entries "    {\"${name}\", res${count}, ${size}},\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  set(entries "    {\"\", nullptr, 0},\n")
endif()
string(APPEND code "}  // namespace\n\n")
if(TABLE)
  string(APPEND code "extern const vcl::TResourceEntry ${TABLE}[];\nextern const std::size_t ${TABLE}_count;\n")
  string(APPEND code "const vcl::TResourceEntry ${TABLE}[] = {\n${entries}};\n")
  string(APPEND code "const std::size_t ${TABLE}_count = ${count};\n")
else()
  string(APPEND code "namespace {\nconst vcl::TResourceEntry entries[] = {\n${entries}};\n")
  string(APPEND code "const vcl::TResourceRegistrar registrar(entries, ${count});\n}  // namespace\n")
endif()
file(WRITE ${OUT} "${code}")
