# Checks that includes run one way between the layers of the tree, as engine/vek.h states them:
#   cmake -DROOT=<the tree> -P check_layers.cmake
# Fails naming every include of a file under engine/, platform/, app/, datafile/ or common/ that its
# layer may not make.
cmake_minimum_required(VERSION 3.25)

# The layers, the most specific folder first, and what a file in each may include: the prefixes
# of quoted includes, "Qt" for the toolkit's own headers (<Q...>) and "ICU" for ICU's
# (<unicode/...>). A prefix under "denied" wins over one that is allowed.
set(layers engine/core engine/io engine/store engine/handlers engine/views engine platform/qt
  platform app datafile common)
set(core engine/core/)
set(io ${core} engine/io/)
set(handlers ${io} engine/handlers/)
set(store ${handlers} engine/store/)
set(allowed_engine/core ${core})
set(allowed_engine/io ${io})
set(allowed_engine/handlers ${handlers})
set(allowed_engine/store ${store})
set(allowed_engine/views ${core} engine/views/)
# The area headers (engine/core.h, ..., engine/vek.h) gather the areas.
set(allowed_engine engine/)
# common/ lies beneath the platform too: the desktop opens an address by the rule the tools check.
set(allowed_platform platform/ engine/core/collation.h engine/io/resource_provider.h common/ Qt)
set(allowed_platform/qt ${allowed_platform})
set(allowed_app app/ engine/ platform/ resources/ datafile/ common/ ICU)
set(denied_app platform/qt/)
# The opening of a datafile, which the browser and the tools share, stands on the engine.
set(allowed_datafile datafile/ engine/)
# The small libraries that the browser and the tools share stand on the standard library alone.
set(allowed_common common/)

function(starts_with_any text prefixes result)
  foreach(prefix ${prefixes})
    string(FIND "${text}" "${prefix}" at)
    if(at EQUAL 0)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

set(faults "")
foreach(top engine platform app datafile common)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${top}/*.h ${ROOT}/${top}/*.cpp)
  foreach(file ${files})
    set(layer "")
    foreach(candidate ${layers})
      starts_with_any(${file} ${candidate}/ inside)
      if(inside)
        set(layer ${candidate})
        break()
      endif()
    endforeach()
    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${lines})
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(target ${CMAKE_MATCH_1})
        set(shown "\"${target}\"")
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<(Q[^>]*)>")
        set(target Qt)
        set(shown "<${CMAKE_MATCH_1}>")
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<(unicode/[^>]*)>")
        set(target ICU)
        set(shown "<${CMAKE_MATCH_1}>")
      else()
        continue()
      endif()
      starts_with_any(${target} "${allowed_${layer}}" allowed)
      starts_with_any(${target} "${denied_${layer}}" denied)
      if(NOT allowed OR denied)
        string(APPEND faults "\n  ${file} includes ${shown}, which ${layer} may not include")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that cross a layer the wrong way:${faults}")
endif()
