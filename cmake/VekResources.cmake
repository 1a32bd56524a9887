# vek_embed_resources: embeds files into a static library as static data that registers itself
# into a MemoryResources table (engine/io/resource_provider.h).
#
#   vek_embed_resources(<target>
#     FUNCTION <name>          # generates void vek::<name>(vek::MemoryResources&)
#     [MANIFEST <file>]        # resources known in the source tree (format in embed_resources.cmake)
#     [RCDATA_DIR <dir>]       # <dir>/<number>.bin become raw-data resources by number
#     [INDEX_DIR <dir>]        # <dir>/<name>.bin become raw-data resources by name
#     [STRINGS_DIR <dir>]      # <dir>/<number>.txt become string resources by number
#     [DEPENDS <targets>...])  # targets that must run first (for instance the one writing RCDATA_DIR)
#
# The files in RCDATA_DIR, INDEX_DIR and STRINGS_DIR are known only once the build has made them, so the
# generation runs at every build, looks at the folders then, and rewrites the generated source
# only when an input's content changed (an unchanged build recompiles nothing). A missing or empty
# folder gives no resources.
include_guard(GLOBAL)

function(vek_embed_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FUNCTION;MANIFEST;RCDATA_DIR;INDEX_DIR;STRINGS_DIR" "DEPENDS")
  if(NOT arg_FUNCTION)
    message(FATAL_ERROR "vek_embed_resources(${target}): FUNCTION is required")
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded.cpp)
  add_custom_target(${target}_embed
    COMMAND ${CMAKE_COMMAND}
      -DFUNCTION=${arg_FUNCTION}
      -DMANIFEST=${arg_MANIFEST}
      -DRCDATA_DIR=${arg_RCDATA_DIR}
      -DINDEX_DIR=${arg_INDEX_DIR}
      -DSTRINGS_DIR=${arg_STRINGS_DIR}
      -DOUTPUT=${out}
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_resources.cmake
    BYPRODUCTS ${out}
    COMMENT "Embedding resources into ${target}"
    VERBATIM)
  if(arg_DEPENDS)
    add_dependencies(${target}_embed ${arg_DEPENDS})
  endif()
  add_library(${target} STATIC ${out})
  add_dependencies(${target} ${target}_embed)
  target_link_libraries(${target} PUBLIC vekengine)
endfunction()
