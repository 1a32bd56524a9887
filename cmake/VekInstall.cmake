# What cmake --install (and make install PREFIX=...) puts where, under the usual Linux layout:
#
#   bin/vek, bin/vekdb                                  the browser and the datafile tool
#   share/applications/vek.desktop                      the browser's menu entry
#   share/metainfo/org.example.vek.metainfo.xml         its entry in software centres (AppStream)
#   share/icons/hicolor/<n>x<n>/apps/vek.png            its icon, n = 16 32 48 64 128 256
#   share/man/man1/vek.1, share/man/man1/vekdb.1        the man pages, made from the programs'
#                                                       --help
#   lib/libvekengine.a                                  the engine
#   include/vek/engine/...                              its public headers, at their in-tree paths
#   lib/cmake/vek/                                      the CMake package: find_package(vek)
#                                                       gives the target vek::engine
#
# Component Runtime holds the programs and their desktop files, Development the engine.
include(CMakePackageConfigHelpers)

set(VEK_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/vek)

# The programs.
install(TARGETS vek RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/vek.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Runtime)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/org.example.vek.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT Runtime)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/icons/vek-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME vek.png COMPONENT Runtime)
endforeach()

install(TARGETS vekdb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
# Each man page is its program's own help, rewritten as roff each time the program is built
# (which answers --help without a display).
foreach(program vek vekdb)
  set(_man ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${_man}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
      -DOUTPUT=${_man} -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/make_manpage.cmake
    DEPENDS ${program} ${CMAKE_SOURCE_DIR}/cmake/make_manpage.cmake
    COMMENT "Writing the ${program} man page from its help"
    VERBATIM)
  add_custom_target(${program}_man ALL DEPENDS ${_man})
  install(FILES ${_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
endforeach()

# The engine: the library, its public headers, and the package that finds them. The public
# headers are what a program that uses the engine includes (engine/vek.h and the areas' headers
# gather them) and every header they include in turn; the others (the column-backed handlers, the
# stored tables and the datafile format beneath Storage, the derived views' classes) are the
# engine's insides and stay in the tree. The install test checks that every header a public one
# includes is public too.
set(VEK_PUBLIC_HEADERS
  engine/vek.h
  engine/core.h
  engine/core/array_handlers.h
  engine/core/collation.h
  engine/core/derived_row_set.h
  engine/core/error.h
  engine/core/owned_row.h
  engine/core/prop_handler.h
  engine/core/property.h
  engine/core/row_index.h
  engine/core/row_set.h
  engine/core/table.h
  engine/core/value_buffer.h
  engine/core/view.h
  engine/io.h
  engine/io/chunk_codec.h
  engine/io/chunk_packer.h
  engine/io/file.h
  engine/io/file_error.h
  engine/io/folder_resources.h
  engine/io/memory_file.h
  engine/io/posix_file.h
  engine/io/resource_provider.h
  engine/io/resource_stream.h
  engine/store.h
  engine/store/store.h
  engine/views.h
  engine/views/computed_view.h
  engine/views/derived_view_ops.h
  engine/views/flatten_source.h
  engine/views/group_source.h
  engine/views/join_source.h
  engine/views/row_sources.h)
install(TARGETS vekengine EXPORT vekTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
foreach(header ${VEK_PUBLIC_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${CMAKE_SOURCE_DIR}/${header}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vek/${folder} COMPONENT Development)
endforeach()
# A sanitized engine needs the sanitizer runtime in whatever links it.
if(VEK_SANITIZE)
  target_link_options(vekengine INTERFACE
    $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
endif()

install(EXPORT vekTargets NAMESPACE vek:: DESTINATION ${VEK_INSTALL_CMAKEDIR}
  COMPONENT Development)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/vekConfig.cmake.in
  ${CMAKE_BINARY_DIR}/cmake/vekConfig.cmake
  INSTALL_DESTINATION ${VEK_INSTALL_CMAKEDIR})
# 0.x releases may change the interface from one minor version to the next.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake/vekConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/cmake/vekConfig.cmake
  ${CMAKE_BINARY_DIR}/cmake/vekConfigVersion.cmake
  DESTINATION ${VEK_INSTALL_CMAKEDIR} COMPONENT Development)
