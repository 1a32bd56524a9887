# The test behind Install.BuildsTheExampleAgainstTheInstalledPackage (see CMakeLists.txt):
#   1. cmake --install --strip (as make install does) the built tree into WORK_DIR/prefix, a fresh
#      one each run;
#   2. every file of EXPECTED_FILES (separated by |) is there and none of UNEXPECTED_FILES, every
#      header under HEADER_DIR includes only headers installed beside it, the PROGRAMS have no
#      symbol table (when READELF is given), DESKTOP_ENTRY and METAINFO pass desktop-file-validate
#      and appstreamcli validate, and the MAN_PAGES (separated by |) have the sections a man page
#      needs and pass groff's checks without a warning, where those tools are installed;
#   3. configure EXAMPLE_DIR with find_package(vek) finding that prefix and nothing else, build
#      it with the compiler of the tree, run it in WORK_DIR/run and compare what it prints with
#      EXPECTED_OUTPUT;
#   4. when EXPECTED_DUMP is given, the installed vekdb verifies and dumps the datafile the
#      example wrote, and the dump must equal EXPECTED_DUMP.
cmake_minimum_required(VERSION 3.25)

set(prefix ${WORK_DIR}/prefix)
set(example_build ${WORK_DIR}/example)
set(run_dir ${WORK_DIR}/run)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${run_dir})

function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${step} failed (${status}):\n${ARGN}\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run("Installing" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --strip)

string(REPLACE "|" ";" expected "${EXPECTED_FILES}")
set(missing "")
foreach(file IN LISTS expected)
  if(NOT EXISTS ${prefix}/${file})
    string(APPEND missing "  ${file}\n")
  endif()
endforeach()
if(NOT missing STREQUAL "")
  message(FATAL_ERROR "Not installed:\n${missing}")
endif()
string(REPLACE "|" ";" unexpected "${UNEXPECTED_FILES}")
foreach(file IN LISTS unexpected)
  if(EXISTS ${prefix}/${file})
    message(FATAL_ERROR "Installed, though it is none of the public headers: ${file}")
  endif()
endforeach()

# The public headers stand on their own: what they include is installed with them.
set(unresolved "")
file(GLOB_RECURSE headers RELATIVE ${prefix}/${HEADER_DIR} ${prefix}/${HEADER_DIR}/*.h)
foreach(header IN LISTS headers)
  file(STRINGS ${prefix}/${HEADER_DIR}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
    if(NOT EXISTS ${prefix}/${HEADER_DIR}/${included})
      string(APPEND unresolved "  ${header} includes ${included}\n")
    endif()
  endforeach()
endforeach()
if(NOT unresolved STREQUAL "")
  message(FATAL_ERROR "Installed headers include headers that were not installed:\n${unresolved}")
endif()

if(READELF)
  foreach(program IN LISTS PROGRAMS)
    run("Reading the sections of ${program}" ${READELF} -S ${prefix}/${program})
    if(output MATCHES "\\.symtab")
      message(FATAL_ERROR "${program} was installed with its symbol table: not stripped")
    endif()
  endforeach()
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE AND DESKTOP_ENTRY)
  run("Validating the desktop entry" ${DESKTOP_FILE_VALIDATE} ${prefix}/${DESKTOP_ENTRY})
  if(NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate has remarks:\n${output}")
  endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI AND METAINFO)
  run("Validating the AppStream metainfo" ${APPSTREAMCLI} validate --no-net --strict
    ${prefix}/${METAINFO})
endif()

find_program(GROFF groff)
string(REPLACE "|" ";" man_pages "${MAN_PAGES}")
foreach(page IN LISTS man_pages)
  file(READ ${prefix}/${page} roff)
  get_filename_component(program ${page} NAME_WE)
  foreach(section "\\.TH [A-Z]+ 1 " "\\.SH NAME\n${program} \\\\- [a-z]" "\\.SH SYNOPSIS\n"
                  "\\.SH DESCRIPTION\n" "\\.SH EXIT STATUS\n")
    if(NOT roff MATCHES "${section}")
      message(FATAL_ERROR "${page} lacks '${section}':\n${roff}")
    endif()
  endforeach()
  if(GROFF)
    execute_process(COMMAND ${GROFF} -man -ww -z ${prefix}/${page}
      RESULT_VARIABLE status ERROR_VARIABLE warnings)
    if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "groff has remarks on ${page} (${status}):\n${warnings}")
    endif()
  endif()
endforeach()

# Only the prefix: no package registries, and the tree's own build dir is not on any path.
run("Configuring the example" ${CMAKE_COMMAND} -S ${EXAMPLE_DIR} -B ${example_build}
  -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror"
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
file(STRINGS ${example_build}/CMakeCache.txt found REGEX "^vek_DIR:")
if(NOT found STREQUAL "vek_DIR:PATH=${prefix}/${PACKAGE_DIR}")
  message(FATAL_ERROR "The example found another vek package: ${found}")
endif()
run("Building the example" ${CMAKE_COMMAND} --build ${example_build})

set(datafile ${run_dir}/directory.vek)
execute_process(COMMAND ${example_build}/storage_example ${datafile}
  WORKING_DIRECTORY ${run_dir} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The example failed (${status}):\n${out}\n${err}")
endif()
file(READ ${EXPECTED_OUTPUT} expected_out)
if(NOT out STREQUAL expected_out)
  message(FATAL_ERROR "The example printed:\n${out}\ninstead of:\n${expected_out}")
endif()

# The installed vekdb reads the file the installed engine wrote, every value of it.
if(EXPECTED_DUMP)
  run("Verifying the example's datafile" ${prefix}/bin/vekdb verify ${datafile})
  run("Dumping the example's datafile" ${prefix}/bin/vekdb dump ${datafile})
  file(READ ${EXPECTED_DUMP} expected_dump)
  if(NOT output STREQUAL expected_dump)
    message(FATAL_ERROR "vekdb dump gave:\n${output}\ninstead of:\n${expected_dump}")
  endif()
endif()
