# What `cmake --install` puts where (the standard layout under the prefix),
# and the Debian package `cpack -G DEB` builds from it. The palettes and the
# icon are installed where they are made (resources/).

# The programs, which say the project's version on --version.
set(VESTO_PROGRAMS vesto-cli)
if(VESTO_BUILD_GUI)
  list(APPEND VESTO_PROGRAMS vesto)
endif()
foreach(program ${VESTO_PROGRAMS})
  target_compile_definitions(${program} PRIVATE VESTO_VERSION="${PROJECT_VERSION}")
endforeach()
install(TARGETS ${VESTO_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The decoder library with its C header, for other programs too.
install(TARGETS vesto_decoders LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES acquisition/decoders_c.h acquisition/decoders_export.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vesto)
file(RELATIVE_PATH VESTO_PREFIX_FROM_PKGCONFIG ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
     ${CMAKE_INSTALL_PREFIX})
configure_file(cmake/vesto-decoders.pc.in vesto-decoders.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vesto-decoders.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES cli/vesto-cli.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME vesto-cli)

set(VESTO_PACKAGE_CONTACT "VESTO developers <vesto@localhost>"
    CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGE_NAME vesto)
set(CPACK_PACKAGE_VENDOR "VESTO developers")
set(CPACK_PACKAGE_CONTACT ${VESTO_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "capture program for cooled astronomical CCD cameras")
set(CPACK_PACKAGE_DESCRIPTION "\
VESTO frames the field, focuses on a star and takes science frames with the
NVX family of cooled CCD cameras and the KR770, KR5500, VIS3P and VIS5P lines.
It stretches and inspects them, saves FITS files, runs unattended capture
plans and controls the cooler and the filter wheel. Simulated cameras of every
model come with it, and vesto-cli does the same work without windows.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The dependencies are those of the libraries the programs link
# (dpkg-shlibdeps), and the package says what its own library provides.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
# The Chinese and Japanese interface texts need a font with their glyphs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, fonts-dejavu-core")
include(CPack)
