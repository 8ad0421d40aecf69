# The install rules: the executables, the glyph bitmaps and the words files, the manual pages, the
# desktop entry and its icon, and the package's copyright and changelog, into the GNU standard folders.
include(GNUInstallDirs)

# The glyph lookup finds the installed data from the executable's own folder, so that a prefix
# moved as a whole still works.
file(RELATIVE_PATH QUARNEL_DATA_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}"
  "${CMAKE_INSTALL_FULL_DATADIR}/quarnel/Data")
set_source_files_properties(text/data_folder.cpp PROPERTIES
  COMPILE_DEFINITIONS "QUARNEL_DATA_FROM_BINDIR=\"${QUARNEL_DATA_FROM_BINDIR}\"")

set(QUARNEL_INSTALLED_PROGRAMS quarnel quarnel-sim)
if(TARGET quarnel-render)
  list(APPEND QUARNEL_INSTALLED_PROGRAMS quarnel-render)
endif()
install(TARGETS ${QUARNEL_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The glyph bitmaps and the words files (Data/words/LANG.txt), which are found the same way.
install(DIRECTORY Data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quarnel/Data
  FILES_MATCHING PATTERN "font_*.bmp" PATTERN "*.txt")

# Manual pages and the changelog are installed compressed, as Debian wants them; -n leaves the
# name and time out, so that the same page always gives the same file.
set(QUARNEL_COMPRESSED_SOURCES)
set(QUARNEL_COMPRESSED_FILES)
foreach(program ${QUARNEL_INSTALLED_PROGRAMS})
  list(APPEND QUARNEL_COMPRESSED_SOURCES app/man/${program}.1)
endforeach()
list(APPEND QUARNEL_COMPRESSED_SOURCES cmake/debian/changelog)
foreach(source ${QUARNEL_COMPRESSED_SOURCES})
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND sh -c "gzip -9nc < '${CMAKE_SOURCE_DIR}/${source}' > '${compressed}'"
    DEPENDS ${source} VERBATIM)
  list(APPEND QUARNEL_COMPRESSED_FILES ${compressed})
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/compressed)
add_custom_target(quarnel_compressed_documents ALL DEPENDS ${QUARNEL_COMPRESSED_FILES})
list(FILTER QUARNEL_COMPRESSED_FILES INCLUDE REGEX "\\.1\\.gz$")
install(FILES ${QUARNEL_COMPRESSED_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES cmake/debian/copyright ${CMAKE_BINARY_DIR}/compressed/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES app/desktop/quarnel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES app/desktop/quarnel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The install and package tests install from this build folder: everything installed is built first.
if(TARGET quarnel_realx_tests)
  add_dependencies(quarnel_realx_tests quarnel_compressed_documents ${QUARNEL_INSTALLED_PROGRAMS})
endif()
