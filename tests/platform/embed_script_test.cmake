# Runs the embedding script on a scratch chunk folder: the generated source follows additions and
# content changes, and an unchanged folder leaves it untouched.
set(dir "${WORK}/rcdata")
set(out "${WORK}/embedded.cpp")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${dir}")

function(generate)
  execute_process(COMMAND ${CMAKE_COMMAND} -DFUNCTION=registerScratch -DMANIFEST=
                  -DRCDATA_DIR=${dir} -DOUTPUT=${out} -P ${SCRIPT}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the embedding script failed")
  endif()
endfunction()

function(expect_count n)
  file(STRINGS "${out}" calls REGEX "^    {10, ")
  list(LENGTH calls count)
  if(NOT count EQUAL n)
    message(FATAL_ERROR "expected ${n} chunks, found ${count}")
  endif()
endfunction()

generate()
expect_count(0)

file(WRITE "${dir}/100.bin" "a")
file(WRITE "${dir}/101.bin" "b")
generate()
expect_count(2)

file(TIMESTAMP "${out}" before "%s")
file(READ "${out}" content_before)
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
generate()
file(TIMESTAMP "${out}" after "%s")
if(NOT before STREQUAL after)
  message(FATAL_ERROR "an unchanged chunk folder rewrote the generated source")
endif()

file(WRITE "${dir}/102.bin" "c")
generate()
expect_count(3)

file(READ "${out}" content_before)
file(WRITE "${dir}/101.bin" "changed")
generate()
file(READ "${out}" content)
if(content STREQUAL content_before)
  message(FATAL_ERROR "a changed chunk was not embedded again")
endif()
string(FIND "${content}" "{10, 101, \"\", vek_registerScratch_r1, 7}," at)
if(at EQUAL -1)
  message(FATAL_ERROR "a changed chunk's new size was not embedded")
endif()

# Numeric order, not text order: 99 before 100, and 1000 last.
file(WRITE "${dir}/99.bin" "x")
file(WRITE "${dir}/1000.bin" "y")
generate()
file(STRINGS "${out}" calls REGEX "^    {10, ")
string(REGEX MATCHALL "{10, [0-9]+" ids "${calls}")
string(REPLACE "{10, " "" ids "${ids}")
if(NOT ids STREQUAL "99;100;101;102;1000")
  message(FATAL_ERROR "chunks out of order: ${ids}")
endif()
message(STATUS "embedding script follows the chunk folder")
