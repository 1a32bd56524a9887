# The test behind Layers.AWrongWayIncludeIsFound: a small tree in WORK_DIR whose files include
# both ways; the CHECK must fail and name exactly the includes that run the wrong way.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
function(source path)
  string(REPLACE ";" "\n" lines "${ARGN}")
  file(WRITE ${WORK_DIR}/${path} "${lines}\n")
endfunction()

source(engine/core/view.h "#include <vector>" "#include \"engine/core/row_set.h\""
  "#include \"engine/handlers/prop_handler.h\"" "#include <unicode/unistr.h>")
source(engine/io/file_io.cpp "#include \"engine/core/error.h\"" "#include \"engine/store/gap_list.h\"")
source(engine/io/column.cpp "#include \"engine/io/file_io.h\""
  "#include \"engine/handlers/column_handler.h\"")
source(engine/handlers/column_handler.cpp "#include \"engine/io/column.h\""
  "#include \"engine/store/table_node.h\"")
source(engine/store/table_node.cpp "#include \"engine/handlers/column_owner.h\""
  "#include \"engine/io/column.h\"")
source(engine/views/sorted_view.cpp "#include \"engine/core/view.h\""
  "  #  include \"engine/store/store.h\"")
source(engine/vek.h "#include \"engine/store.h\"")
source(platform/qt/platform_qt.cpp "#include <QWidget>" "#include \"engine/core/collation.h\""
  "#include \"engine/core/view.h\"" "#include \"common/web_address.h\"")
source(app/main_window.cpp "#include \"platform/dialog.h\"" "#include \"engine/store/store.h\""
  "#include \"platform/qt/internal.h\"" "#include <QString>" "#include \"common/web_address.h\""
  "#include <unicode/brkiter.h>")
source(datafile/open_datafile.cpp "#include \"engine/store/store.h\"" "#include \"app/directory.h\"")
source(common/web_address.cpp "#include \"common/web_address.h\"" "#include \"engine/core/view.h\"")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK_DIR} -P ${CHECK}
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(status EQUAL 0)
  message(FATAL_ERROR "The check passed a tree with wrong-way includes")
endif()
string(REGEX MATCHALL "[a-z_/]+\\.(h|cpp) includes [^,]+" found "${err}")
list(SORT found)
set(expected
  "app/main_window.cpp includes \"platform/qt/internal.h\""
  "app/main_window.cpp includes <QString>"
  "common/web_address.cpp includes \"engine/core/view.h\""
  "datafile/open_datafile.cpp includes \"app/directory.h\""
  "engine/core/view.h includes \"engine/handlers/prop_handler.h\""
  "engine/core/view.h includes <unicode/unistr.h>"
  "engine/handlers/column_handler.cpp includes \"engine/store/table_node.h\""
  "engine/io/column.cpp includes \"engine/handlers/column_handler.h\""
  "engine/io/file_io.cpp includes \"engine/store/gap_list.h\""
  "engine/views/sorted_view.cpp includes \"engine/store/store.h\""
  "platform/qt/platform_qt.cpp includes \"engine/core/view.h\"")
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " found "${found}")
  message(FATAL_ERROR "The check named\n  ${found}\n${err}")
endif()
