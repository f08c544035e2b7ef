# What `cmake --install` puts where, under any prefix and DESTDIR, and the
# Debian package CPack makes of it (`cpack -G DEB` in the build folder):
#   bin/derrix, bin/derrix-sim                 (games/ under /usr)
#   share/derrix/DERRIX.OV1, DERRIX.OV2        the installed data folder
#   share/applications/derrix.desktop          the menu entry
#   share/icons/hicolor/NxN/apps/derrix.png    16 to 256 pixels
#   share/metainfo/ID.metainfo.xml             AppStream metadata
#   share/man/man6/derrix.6.gz, derrix-sim.6.gz
#   share/doc/derrix/README.md, copyright      the README and the licence,
#   share/doc/derrix/changelog.Debian.gz       and the package's changelog
include(GNUInstallDirs)
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/derrix)

set(DERRIX_HOMEPAGE "https://derrix.example.org/" CACHE STRING "The game's web page, named in its AppStream metadata")
set(DERRIX_APP_ID "org.example.derrix" CACHE STRING "The AppStream component id: the homepage's domain reversed")
set(DERRIX_SCREENSHOT_URL "${DERRIX_HOMEPAGE}playfield.png" CACHE STRING "The screenshot the AppStream metadata shows")
set(DERRIX_RELEASE_DATE "2026-12-12" CACHE STRING "The release's date in the AppStream metadata")

# The programs go to bin/, or to games/ under the prefix /usr, where Debian's
# policy keeps games (and where the package puts them). Either way the installed
# data folder is ../share/derrix from the program, which is how it finds it.
install(CODE "set(DERRIX_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
  set(DERRIX_PROGRAM_DIR games)
endif()")
foreach(program derrix derrix-sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION "\${DERRIX_PROGRAM_DIR}")
  endif()
endforeach()
install(FILES assets/DERRIX.OV1 assets/DERRIX.OV2 DESTINATION ${CMAKE_INSTALL_DATADIR}/derrix)
install(FILES data/derrix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES assets/icons/derrix-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME derrix.png)
endforeach()

set(metainfo ${CMAKE_BINARY_DIR}/${DERRIX_APP_ID}.metainfo.xml)
configure_file(data/derrix.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages are installed compressed, as Debian's policy has them.
set(man_pages)
# Manual pages and the changelog are installed compressed, as Debian's policy has them.
function(derrix_gzip source packed)
  add_custom_command(OUTPUT ${packed}
    COMMAND gzip -9n -c ${source} > ${packed}
    DEPENDS ${source}
    VERBATIM)
endfunction()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packed)
set(man_pages)
foreach(page derrix derrix-sim)
  derrix_gzip(${CMAKE_SOURCE_DIR}/man/${page}.6 ${CMAKE_BINARY_DIR}/packed/${page}.6.gz)
  list(APPEND man_pages ${CMAKE_BINARY_DIR}/packed/${page}.6.gz)
endforeach()
derrix_gzip(${CMAKE_SOURCE_DIR}/data/changelog ${CMAKE_BINARY_DIR}/packed/changelog.Debian.gz)
add_custom_target(derrix_packed_docs ALL DEPENDS ${man_pages} ${CMAKE_BINARY_DIR}/packed/changelog.Debian.gz)
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(FILES README.md ${CMAKE_BINARY_DIR}/packed/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME derrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The DERRIX developers")
set(CPACK_PACKAGE_CONTACT "The DERRIX developers <derrix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "action puzzle: lay the pipe before the oil flows")
set(CPACK_PACKAGE_DESCRIPTION "DERRIX is a single-player action puzzle from 1991. Pipe pieces come
one at a time from a queue; lay them on an 11 by 8 board while a
countdown runs. Then oil flows out of the source, pixel by pixel,
through whatever you have built.

This is the game brought to modern machines rule for rule, text for
text and tune for tune, in a window with sound. derrix-sim plays it
without a window, on a virtual clock, from a script or with an
automatic player.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${DERRIX_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
