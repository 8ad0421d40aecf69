# The translators' catalogues: every po/LANG.po checked by msgfmt --check on
# each build (the compiled copies in po/ of the build folder are only the check's output), and
# installed as they are, with the list of shipped languages, beside the English words file.
find_program(QUARNEL_MSGFMT msgfmt)
if(NOT QUARNEL_MSGFMT)
  message(FATAL_ERROR "msgfmt was not found: it checks the catalogues (Debian's gettext; script/bootstrap build)")
endif()
file(GLOB QUARNEL_CATALOGUES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
set(QUARNEL_CATALOGUE_CHECKS)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/po)
foreach(catalogue ${QUARNEL_CATALOGUES})
  get_filename_component(name ${catalogue} NAME_WE)
  set(checked ${CMAKE_BINARY_DIR}/po/${name}.mo)
  add_custom_command(OUTPUT ${checked}
    COMMAND ${QUARNEL_MSGFMT} --check -o ${checked} ${catalogue}
    DEPENDS ${catalogue} VERBATIM)
  list(APPEND QUARNEL_CATALOGUE_CHECKS ${checked})
endforeach()
add_custom_target(quarnel_catalogues ALL DEPENDS ${QUARNEL_CATALOGUE_CHECKS})
install(FILES ${QUARNEL_CATALOGUES} ${CMAKE_SOURCE_DIR}/po/LINGUAS
  DESTINATION ${CMAKE_INSTALL_DATADIR}/quarnel/Data/words)
