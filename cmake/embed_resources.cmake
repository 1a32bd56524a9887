# Build-time half of vek_embed_resources (VekResources.cmake): writes OUTPUT, a C++ source that
# embeds every resource file as static data and registers them all with vek::FUNCTION.
#
# Manifest lines (blank lines and lines starting with # are ignored; paths are relative to the
# manifest's folder):
#   <type> <id|name> <file>            a resource from a file, by number or by name
#   cursorGroup <id> <png> <x> <y>     a cursor: hot spot x and y (16-bit little-endian each),
#                                      then the picture
# Types: cursor bitmap icon dialog string rcData cursorGroup iconGroup, or a number.
# Every <number>.bin in RCDATA_DIR becomes a raw-data resource of that number, every <name>.bin in
# INDEX_DIR a raw-data resource of that name, and every <number>.txt in STRINGS_DIR a string
# resource of that number (its bytes as they stand).
cmake_minimum_required(VERSION 3.25)

set(type_cursor 1)
set(type_bitmap 2)
set(type_icon 3)
set(type_dialog 5)
set(type_string 6)
set(type_rcData 10)
set(type_cursorGroup 12)
set(type_iconGroup 14)

function(fail message)
  message(FATAL_ERROR "embed_resources: ${message}")
endfunction()

macro(add_entry type key file prefix)
  if(DEFINED type_${type})
    set(_t ${type_${type}})
  elseif("${type}" MATCHES "^[0-9]+$")
    set(_t ${type})
  else()
    fail("unknown resource type '${type}'")
  endif()
  if("${key}" MATCHES "^[0-9]+$")
    if(key GREATER 65535)
      fail("resource id ${key} does not fit 16 bits")
    endif()
    set(_id ${key})
    set(_name "")
  else()
    if(NOT "${key}" MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      fail("resource name '${key}' must be letters, digits and underscores")
    endif()
    set(_id 0)
    set(_name "${key}")
  endif()
  if(NOT EXISTS "${file}")
    fail("missing file ${file}")
  endif()
  get_filename_component(_path "${file}" ABSOLUTE)
  if(_path MATCHES "[\"\\\\;\t\n]")
    fail("a resource path cannot hold quotes, backslashes, semicolons or tabs: ${_path}")
  endif()
  file(MD5 "${_path}" _hash)
  file(SIZE "${_path}" _size)
  if("${prefix}" STREQUAL "")
    set(_prefix "-")
  else()
    set(_prefix "${prefix}")
  endif()
  if(_name STREQUAL "")
    set(_name "-")
  endif()
  # One line an entry, tab-separated: type, id, name, prefix, size, hash, path. Appending to a
  # file keeps thousands of entries linear (a CMake string grown by appending is copied each time).
  file(APPEND "${entries}" "${_t}\t${_id}\t${_name}\t${_prefix}\t${_size}\t${_hash}\t${_path}\n")
endmacro()

function(hex16 value out)
  math(EXPR lo "${value} % 256" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR hi "${value} / 256" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" lo ${lo})
  string(REPLACE "0x" "" hi ${hi})
  string(LENGTH ${lo} n)
  if(n EQUAL 1)
    set(lo 0${lo})
  endif()
  string(LENGTH ${hi} n)
  if(n EQUAL 1)
    set(hi 0${hi})
  endif()
  set(${out} "${lo}${hi}" PARENT_SCOPE)
endfunction()

set(work_dir "${OUTPUT}.d")
file(MAKE_DIRECTORY "${work_dir}")
set(entries "${work_dir}/entries.new")
file(WRITE "${entries}" "function ${FUNCTION}\n")

if(MANIFEST)
  get_filename_component(base "${MANIFEST}" DIRECTORY)
  file(MD5 "${MANIFEST}" manifest_hash)
  file(APPEND "${entries}" "manifest ${MANIFEST} ${manifest_hash}\n")
  file(STRINGS "${MANIFEST}" lines)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    separate_arguments(words UNIX_COMMAND "${line}")
    list(LENGTH words count)
    list(GET words 0 kind)
    if(kind STREQUAL "cursorGroup")
      if(NOT count EQUAL 5)
        fail("cursorGroup needs an id, a picture and a hot spot: ${line}")
      endif()
      list(GET words 1 key)
      list(GET words 2 file)
      list(GET words 3 hot_x)
      list(GET words 4 hot_y)
      hex16(${hot_x} hx)
      hex16(${hot_y} hy)
      add_entry(cursorGroup ${key} "${base}/${file}" "${hx}${hy}")
    else()
      if(NOT count EQUAL 3)
        fail("expected '<type> <id|name> <file>': ${line}")
      endif()
      list(GET words 1 key)
      list(GET words 2 file)
      add_entry(${kind} ${key} "${base}/${file}" "")
    endif()
  endforeach()
endif()

# The numbered files <number>.<extension> of a folder, in numeric order, as resources of a type.
function(add_numbered type dir extension)
  file(GLOB files RELATIVE "${dir}" "${dir}/*.${extension}")
  set(numbers)
  foreach(name IN LISTS files)
    if(name MATCHES "^([0-9]+)\\.${extension}$")
      # Sort numerically: pad to five digits for the list sort, strip afterwards.
      math(EXPR n "${CMAKE_MATCH_1}")
      if(n GREATER 65535)
        fail("${type} number ${n} does not fit 16 bits")
      endif()
      string(LENGTH "${n}" len)
      math(EXPR pad "5 - ${len}")
      string(REPEAT "0" ${pad} zeros)
      list(APPEND numbers "${zeros}${n}:${name}")
    endif()
  endforeach()
  list(SORT numbers)
  foreach(item IN LISTS numbers)
    string(REGEX MATCH "^([0-9]+):(.*)$" _ "${item}")
    math(EXPR n "${CMAKE_MATCH_1}")
    add_entry(${type} ${n} "${dir}/${CMAKE_MATCH_2}" "")
  endforeach()
endfunction()

if(RCDATA_DIR AND IS_DIRECTORY "${RCDATA_DIR}")
  add_numbered(rcData "${RCDATA_DIR}" bin)
endif()
if(INDEX_DIR AND IS_DIRECTORY "${INDEX_DIR}")
  file(GLOB files RELATIVE "${INDEX_DIR}" "${INDEX_DIR}/*.bin")
  list(SORT files)
  foreach(name IN LISTS files)
    if(name MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\.bin$")
      add_entry(rcData ${CMAKE_MATCH_1} "${INDEX_DIR}/${name}" "")
    endif()
  endforeach()
endif()
if(STRINGS_DIR AND IS_DIRECTORY "${STRINGS_DIR}")
  add_numbered(string "${STRINGS_DIR}" txt)
endif()

# The entries name every file's content: an unchanged list leaves OUTPUT as it is, so that an
# unchanged build recompiles nothing.
set(stamp "${work_dir}/entries.txt")
if(EXISTS "${OUTPUT}" AND EXISTS "${stamp}")
  file(MD5 "${stamp}" old_hash)
  file(MD5 "${entries}" new_hash)
  if(old_hash STREQUAL new_hash)
    return()
  endif()
endif()

# The bytes stay in their files: the assembler copies each one into the object with .incbin, which
# costs the same whatever the size (a directory of a million products is some 160 MB of chunks).
# Only a prefix of a few bytes (a cursor's hot spot) is written out. The symbols carry FUNCTION in
# their names, so that several embedded tables can share one program.
set(source "${OUTPUT}.tmp")
set(table "${work_dir}/table.tmp")
file(WRITE "${source}"
"// Generated at build time by cmake/embed_resources.cmake from the resource files; do not edit.
// The list of resources, with their sizes and hashes, is ${stamp}.
#include <cstdint>

#include \"engine/io/resource_provider.h\"

")
file(WRITE "${table}" "")
file(STRINGS "${entries}" lines REGEX "\t")
set(i 0)
foreach(line IN LISTS lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 t)
  list(GET fields 1 id)
  list(GET fields 2 name)
  list(GET fields 3 prefix)
  list(GET fields 4 size)
  list(GET fields 6 path)
  if(name STREQUAL "-")
    set(name "")
  endif()
  set(bytes "")
  if(NOT prefix STREQUAL "-")
    string(REGEX REPLACE "(..)" "0x\\1," bytes "${prefix}")
    string(REGEX REPLACE ",$" "" bytes "${bytes}")
    set(bytes "    \".byte ${bytes}\\n\"\n")
    string(LENGTH "${prefix}" prefix_size)
    math(EXPR size "${size} + ${prefix_size} / 2")
  endif()
  set(symbol "vek_${FUNCTION}_r${i}")
  file(APPEND "${source}" "// ${path}\n"
    "extern \"C\" const unsigned char ${symbol}[];\n"
    "__asm__(\".pushsection .rodata\\n\"\n"
    "    \".balign 16\\n\"\n"
    "    \".hidden ${symbol}\\n\"\n"
    "    \".globl ${symbol}\\n\"\n"
    "    \"${symbol}:\\n\"\n"
    "${bytes}"
    "    \".incbin \\\"${path}\\\"\\n\"\n"
    "    \".popsection\\n\");\n")
  file(APPEND "${table}" "    {${t}, ${id}, \"${name}\", ${symbol}, ${size}},\n")
  math(EXPR i "${i} + 1")
endforeach()

# A table and a loop rather than one call a resource: a function of thousands of calls takes the
# optimiser minutes.
file(READ "${table}" rows)
if(i EQUAL 0)
  set(rows "    {0, 0, \"\", nullptr, 0},\n")
endif()
file(APPEND "${source}" "
namespace {

struct Embedded {
  uint16_t type;
  uint16_t id;
  const char* name;
  const unsigned char* data;
  uint32_t size;
};

const Embedded kEmbedded[] = {
${rows}};

}  // namespace

namespace vek {

void ${FUNCTION}(MemoryResources& table) {
  for (const Embedded& e : kEmbedded) {
    if (e.data != nullptr) table.addStatic(e.type, e.id, e.name, e.data, e.size);
  }
}

}  // namespace vek
")
file(REMOVE "${table}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
file(RENAME "${entries}" "${stamp}")
