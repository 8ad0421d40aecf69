# The Debian package (script/package): what `cmake --install` installs, under /usr, with its
# dependencies read from the executables' shared libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarnel)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Quarnel developers <quarnel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3-D animation of how a brushed DC motor works")
set(CPACK_PACKAGE_DESCRIPTION
  "Twelve scripted full-screen sequences show charges running along the wires,
coils turning between bar magnets and a commutator reversing the current every
half turn. Teachers play them in class, or store them frame by frame to make a
video. quarnel-sim runs any sequence with drawing switched off.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quarnel.example.org)
# dpkg-shlibdeps gives the libraries; the picture converter is run as a command, the captions'
# font is read as a file, and ffmpeg only makes videos of the pictures.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "imagemagick, fonts-dejavu-core")
# The fonts of the Arabic and Chinese captions, which DejaVu does not cover in full.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ffmpeg, fonts-noto-core, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Stripped as Debian's own tools strip: the compilers' version notes go too.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_notes.cmake)
include(CPack)
