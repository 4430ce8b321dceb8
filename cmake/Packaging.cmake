# What an installed Meridot brings besides its three programs: manual pages
# made from the programs' --help texts (help2man), the desktop entry with its
# icon, the licence and the README; and the Debian package (CPack, DEB).
include(GNUInstallDirs)

set(meridot_programs meridot-cli meridot-sim)
if(TARGET meridot)
  list(PREPEND meridot_programs meridot)
endif()

set(meridot_description_meridot "diagnostics window for BiSS C encoders on a T554-3D interface")
set(meridot_description_meridot-cli "command-line operations on BiSS C encoders through a T554-3D interface")
set(meridot_description_meridot-sim "emulator of the T554-3D BiSS interface with an encoder behind it")

find_program(HELP2MAN_PROGRAM help2man)
find_program(GZIP_PROGRAM gzip)
set(meridot_man_dir ${CMAKE_BINARY_DIR}/man)
if(HELP2MAN_PROGRAM AND GZIP_PROGRAM)
  set(man_pages)
  foreach(program ${meridot_programs})
    set(page ${meridot_man_dir}/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${meridot_man_dir}
      COMMAND ${HELP2MAN_PROGRAM} --no-info --section=1 --source=Meridot
              --name=${meridot_description_${program}} --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${GZIP_PROGRAM} -9nf ${page}
      DEPENDS ${program}
      COMMENT "Manual page of ${program}"
      VERBATIM)
    list(APPEND man_pages ${page}.gz)
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man or gzip not found: no manual pages (scripts/install-deps.sh installs help2man)")
endif()

set(meridot_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/meridot)
install(TARGETS ${meridot_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/meridot.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/meridot.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${meridot_doc_dir})
if(GZIP_PROGRAM)
  # A package of its own making keeps its history as changelog.gz.
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
    VERBATIM)
  add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${meridot_doc_dir})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME meridot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Meridot developers")
set(CPACK_PACKAGE_CONTACT "Meridot developers <meridot-dev@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "diagnostics tool for BiSS C encoders on a T554-3D interface")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Meridot watches the position and status of an absolute position encoder
(bidirectional BiSS C) connected to a T554-3D USB interface box, identifies
it, reads and writes its configuration, sets zero and multiturn, works with
its error map and user memory, runs self-calibration, reads debug data and
records measurements to CSV files.

The package holds the window (meridot), the same operations for scripts and
production lines (meridot-cli) and an emulator of the box with encoders
behind it (meridot-sim).")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
