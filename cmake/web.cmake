# The web edition, built by em++ (script/build-web): quarnel-web.js, one JavaScript file with the
# WebAssembly and the words embedded, made by a factory function (QuarnelModule) so that a page
# may hold several, and with no eval or new Function, so that it runs under a strict
# Content-Security-Policy and from file://. Included by the top CMakeLists.txt under EMSCRIPTEN.

# The core as the desktop builds it, less what the browser has no use for: the capture (no picture
# folder, no converter program; the frame's capture hook stays empty) and the captions drawn with
# FreeType (the page shows the words as text; app/web keeps their switch).
file(GLOB WEB_CORE_SOURCES CONFIGURE_DEPENDS
  scene/*.cpp frame/*.cpp sequences/*.cpp draw/*.cpp draw/cached/*.cpp draw/web/*.cpp text/*.cpp)
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX "_gl\\.cpp$")
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX "/(caption_picture|live_captions|segmentation_icu)\\.cpp$")
# The Unicode segmentation of the cues without ICU.
list(APPEND WEB_CORE_SOURCES ${CMAKE_SOURCE_DIR}/text/web/segmentation_plain.cpp)
file(GLOB WEB_EXACT_FLOAT_SOURCES CONFIGURE_DEPENDS
  scene/*.cpp frame/*.cpp sequences/*.cpp draw/*.cpp draw/cached/*.cpp draw/web/*.cpp)
list(FILTER WEB_EXACT_FLOAT_SOURCES EXCLUDE REGEX "_gl\\.cpp$")
set_source_files_properties(${WEB_EXACT_FLOAT_SOURCES} PROPERTIES COMPILE_OPTIONS "${EXACT_FLOAT_OPTIONS}")
add_library(quarnel_web_core STATIC ${WEB_CORE_SOURCES})
target_include_directories(quarnel_web_core PUBLIC ${CMAKE_SOURCE_DIR})

file(GLOB WEB_ENTRY_SOURCES CONFIGURE_DEPENDS app/web/*.cpp)
add_executable(quarnel-web ${WEB_ENTRY_SOURCES} draw/web/webgl_backend_gl.cpp)
target_link_libraries(quarnel-web PRIVATE quarnel_web_core)
set(WEB_LINK_OPTIONS
  -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=QuarnelModule -sDYNAMIC_EXECUTION=0
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web,node
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
  # No exit after main: the page keeps calling in.
  -sEXIT_RUNTIME=0
  # The words the timeline's JSON reads, at the path the data folder's lookup tries first.
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/Data/words@/Data/words")
# The translators' catalogues and their list, where the lookup of a language's words finds them
# first; the template is no language and stays out.
file(GLOB WEB_CATALOGUES CONFIGURE_DEPENDS po/*.po po/LINGUAS)
foreach(catalogue ${WEB_CATALOGUES})
  get_filename_component(catalogue_name ${catalogue} NAME)
  list(APPEND WEB_LINK_OPTIONS "SHELL:--embed-file ${catalogue}@/po/${catalogue_name}")
endforeach()
target_link_options(quarnel-web PRIVATE ${WEB_LINK_OPTIONS})
set_target_properties(quarnel-web PROPERTIES SUFFIX ".js")
# The words and catalogues are read at link time: a change to them links again.
file(GLOB WEB_WORDS CONFIGURE_DEPENDS Data/words/*.txt)
set_property(TARGET quarnel-web APPEND PROPERTY LINK_DEPENDS ${WEB_WORDS} ${WEB_CATALOGUES})

# The same module without the words (quarnel-web-bare.js, a third of the size): for a page that
# holds its sequences' words itself, the live lesson, whose pages in every language share it. Its
# timeline has the steps and their frames, and no words.
add_executable(quarnel-web-bare ${WEB_ENTRY_SOURCES} draw/web/webgl_backend_gl.cpp)
target_link_libraries(quarnel-web-bare PRIVATE quarnel_web_core)
set(WEB_BARE_LINK_OPTIONS ${WEB_LINK_OPTIONS})
list(FILTER WEB_BARE_LINK_OPTIONS EXCLUDE REGEX "--embed-file")
target_link_options(quarnel-web-bare PRIVATE ${WEB_BARE_LINK_OPTIONS})
set_target_properties(quarnel-web-bare PROPERTIES SUFFIX ".js")

# The GL-free unit tests that need neither a child process nor a display, built for Node
# (quarnel-web-unit-tests.js; tests/CMakeLists.txt runs the suites that need no descriptors of the
# process either): the core's numbers in WebAssembly, as the browser runs them. GoogleTest from Debian's source, without threads; a stack that holds a
# copy of the scene record (about 10 MB), as some tests keep one; the files through
# Node's own file system, so that the tests read Data/ from the source folder as on the desktop.
set(QUARNEL_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's source")
if(EXISTS ${QUARNEL_GTEST_SOURCE}/CMakeLists.txt)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${QUARNEL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(WEB_UNIT_TESTS
    caption_place circuit_parts circuit_wires commutator_brushes draw_cached_keeping
    draw_cached_layer_plan draw_cylinder draw_magnet draw_mesh draw_sphere pace program_words scene)
  set(WEB_UNIT_SOURCES)
  foreach(test_name ${WEB_UNIT_TESTS})
    list(APPEND WEB_UNIT_SOURCES ${CMAKE_SOURCE_DIR}/tests/unit/${test_name}_test.cpp)
  endforeach()
  set_source_files_properties(${WEB_UNIT_SOURCES} PROPERTIES COMPILE_OPTIONS "${EXACT_FLOAT_OPTIONS}")
  add_executable(quarnel-web-unit-tests ${WEB_UNIT_SOURCES} app/web/web_captions.cpp)
  target_link_libraries(quarnel-web-unit-tests PRIVATE quarnel_web_core gtest gtest_main)
  target_compile_definitions(quarnel-web-unit-tests PRIVATE QUARNEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_options(quarnel-web-unit-tests PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=1 -sINITIAL_MEMORY=128MB -sTOTAL_STACK=32MB)
  set_target_properties(quarnel-web-unit-tests PROPERTIES SUFFIX ".js")
endif()
