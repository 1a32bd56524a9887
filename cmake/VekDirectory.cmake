# vek_add_directory: a target that makes, from a directory's folder, what the browser embeds: the
# datafile (`vekdb build` with the directory's checks), its numbered chunks (`vekdb pack`), the
# word indexes of the browser's lists over those chunks (vekindex), and the string table with the
# directory's own texts (vekstrings).
#
#   vek_add_directory(<target>
#     SOURCE <dir>          # structure.txt, one <view>.tsv per top-level view, [strings.txt],
#                           # [settings.txt: how vekdb build and vekstrings read the folder]
#     DATAFILE <file>       # the datafile
#     RCDATA_DIR <dir>      # its chunks, <number>.bin
#     INDEX_DIR <dir>       # the indexes, index_<view>.bin
#     STRINGS_DIR <dir>)    # the strings, <id>.txt: resources/strings.txt and those of SOURCE
#
# Each is made again whenever its sources or the tools change. The structure text is one line
# and becomes an argument, so a change to it, or a TSV file added or taken away, reconfigures.
include_guard(GLOBAL)

function(vek_add_directory target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;DATAFILE;RCDATA_DIR;INDEX_DIR;STRINGS_DIR" "")
  foreach(required SOURCE DATAFILE RCDATA_DIR INDEX_DIR STRINGS_DIR)
    if(NOT arg_${required})
      message(FATAL_ERROR "vek_add_directory(${target}): ${required} is required")
    endif()
  endforeach()
  if(NOT EXISTS ${arg_SOURCE}/structure.txt)
    message(FATAL_ERROR "The directory ${arg_SOURCE} has no structure.txt "
      "(resources/directory/README.md describes its files)")
  endif()

  file(GLOB tables CONFIGURE_DEPENDS ${arg_SOURCE}/*.tsv)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_SOURCE}/structure.txt)
  file(READ ${arg_SOURCE}/structure.txt structure)
  string(STRIP "${structure}" structure)
  set(views)
  foreach(table ${tables})
    get_filename_component(view ${table} NAME_WE)
    list(APPEND views ${view}=${table})
  endforeach()
  # The folder's settings (fitting the characters, unquoting), when it has them; their arrival
  # reconfigures, as that of strings.txt does.
  set(settings)
  set(settings_option)
  if(EXISTS ${arg_SOURCE}/settings.txt)
    set(settings ${arg_SOURCE}/settings.txt)
    set(settings_option --settings=${settings})
  endif()
  add_custom_command(
    OUTPUT ${arg_DATAFILE}
    COMMAND vekdb build ${arg_DATAFILE} "--structure=${structure}" ${views} ${settings_option}
    DEPENDS vekdb ${tables} ${arg_SOURCE}/structure.txt ${settings}
    COMMENT "Building the directory's datafile from ${arg_SOURCE}"
    VERBATIM)
  # The number of chunks follows from the data, so a stamp stands for them.
  set(chunks_stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_chunks.stamp)
  add_custom_command(
    OUTPUT ${chunks_stamp}
    COMMAND vekdb pack ${arg_DATAFILE} ${arg_RCDATA_DIR} --stats
    COMMAND vekindex ${arg_RCDATA_DIR} ${arg_INDEX_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${chunks_stamp}
    DEPENDS vekdb vekindex ${arg_DATAFILE}
    COMMENT "Packing the directory's datafile into ${arg_RCDATA_DIR}"
    VERBATIM)

  # The directory's own texts: strings.txt, when it has one (its arrival reconfigures).
  set(base ${CMAKE_SOURCE_DIR}/resources/strings.txt)
  set(strings)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_SOURCE})
  if(EXISTS ${arg_SOURCE}/strings.txt)
    set(strings ${arg_SOURCE}/strings.txt)
  endif()
  set(strings_stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_strings.stamp)
  # The folder's settings say the character set the texts are kept in.
  add_custom_command(
    OUTPUT ${strings_stamp}
    COMMAND vekstrings ${arg_STRINGS_DIR} ${base} ${strings} ${settings_option}
    COMMAND ${CMAKE_COMMAND} -E touch ${strings_stamp}
    DEPENDS vekstrings ${base} ${strings} ${settings}
    COMMENT "Writing the browser's strings into ${arg_STRINGS_DIR}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${chunks_stamp} ${strings_stamp})
endfunction()
