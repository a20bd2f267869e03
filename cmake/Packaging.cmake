# Installation and packages.
#
# Linux: `cmake --install` puts brenlock-convert, the window program brenlock (with its help, menu
# entry, plot-file type and icon; see app/gui and ui), a manual page for each and the README in
# place; `cpack -G DEB` in the build folder makes the Debian package of all that.
# Windows: `cpack -G ZIP` makes a zip of brenlock-convert.exe, which runs with no DLL beside it,
# and the README.
include(GNUInstallDirs)

if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brenlock)

  # The manual pages, compressed as Debian keeps them.
  set(man_pages brenlock-convert.1)
  if(BRENLOCK_GUI)
    list(APPEND man_pages brenlock.1)
  endif()
  set(man_out ${CMAKE_BINARY_DIR}/man)
  set(man_files)
  foreach(page ${man_pages})
    add_custom_command(
      OUTPUT ${man_out}/${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${man_out}
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/man/${page} ${man_out}/${page}
      COMMAND gzip -9nf ${man_out}/${page}
      DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}
      VERBATIM)
    list(APPEND man_files ${man_out}/${page}.gz)
  endforeach()
  add_custom_target(brenlock_man ALL DEPENDS ${man_files})
  install(FILES ${man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME brenlock)
set(CPACK_PACKAGE_VENDOR "Brenlock")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brenlock developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rebuilds cave-survey data from a plot file")
set(CPACK_PACKAGE_DESCRIPTION
    "Brenlock reads a Quarvel plot file (.plt/.plf: the computed positions of a cave's survey stations, drawn as pen strokes and grouped into sections and surveys) and writes a survey project: a project file (.mak) and one survey data file (.dat) per section, every drawn line a shot worked back from its two stations. It comes as a Qt desktop program (brenlock) and a command-line converter (brenlock-convert).")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME brenlock-convert-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  # The libraries the programs link (Qt 6 Widgets and Help, the C++ runtime) as dpkg-shlibdeps
  # finds them; besides, what Qt loads at run time: the platform plugins that show the window and
  # the SQLite driver that the help collection is read with.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  if(BRENLOCK_GUI)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite")
  endif()
endif()

include(CPack)
