# What an installation holds besides the programs (the manual pages, the AppStream entry, the
# licence and the changelog), and the Debian package that "./rx9 package" builds from it with
# CPack.

if(UNIX AND NOT APPLE)
  # Debian wants manual pages and the changelog compressed with gzip -9n: -n keeps the file's name
  # and time out of the header, so the same text always gives the same bytes.
  find_program(RX9_GZIP gzip REQUIRED)
  set(docs ${CMAKE_CURRENT_BINARY_DIR}/packagedocs)
  set(compressed)
  foreach(source docs/man/rx9panel.1 docs/man/rx9sim.1 docs/man/rx9ctl.1 packaging/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${docs}/${name}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${docs}/${name}
      COMMAND ${RX9_GZIP} -9nf ${docs}/${name}
      DEPENDS ${PROJECT_SOURCE_DIR}/${source}
      VERBATIM)
    list(APPEND compressed ${docs}/${name}.gz)
  endforeach()
  add_custom_target(rx9_packagedocs ALL DEPENDS ${compressed})

  # The licence as a machine-readable Debian copyright file, made from LICENSE so that the two
  # never differ: its notice gives the Copyright field, its text (from "Permission") the licence
  # paragraph, each line indented by one blank and an empty line written " .".
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n")
    message(FATAL_ERROR "LICENSE holds no line \"Copyright (c) YEAR HOLDER\"")
  endif()
  set(holder ${CMAKE_MATCH_1})
  string(FIND "${licence}" "Permission" start)
  if(start LESS 0)
    message(FATAL_ERROR "LICENSE holds no licence text beginning \"Permission\"")
  endif()
  string(SUBSTRING "${licence}" ${start} -1 terms)
  string(STRIP "${terms}" terms)
  string(REPLACE "\n\n" "\n.\n" terms "${terms}")
  string(REPLACE "\n" "\n " terms "${terms}")
  # "Expat" is the Debian name of the MIT licence's text in LICENSE ("MIT" names several).
  file(WRITE ${docs}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${PROJECT_NAME}\n"
    "\n"
    "Files: *\n"
    "Copyright: ${holder}\n"
    "License: Expat\n"
    "\n"
    "License: Expat\n"
    " ${terms}\n")

  install(FILES ${docs}/rx9panel.1.gz ${docs}/rx9sim.1.gz ${docs}/rx9ctl.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${docs}/copyright ${docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/src/app/rx9panel.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

set(CPACK_PACKAGE_NAME rx9panel)
set(CPACK_PACKAGE_VENDOR "rx9panel")
# The project has no mail address yet: lintian reports this placeholder as bogus-mail-host, and
# packaging/changelog's entries carry the same one.
set(CPACK_PACKAGE_CONTACT "rx9panel maintainers <rx9panel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control panel for the RX-9 timecode unit")
# Debian's limit is 80 characters a line; CPack indents each line by one blank.
set(CPACK_PACKAGE_DESCRIPTION "A desktop control panel for the RX-9 timecode generator, reader and
synchroniser, which it talks to over MIDI. It mirrors the unit's front panel,
drives its keys, edits its configuration and GPO event lists, and sets its
clock. rx9sim serves a simulated unit on virtual MIDI ports; rx9ctl drives
the unit from the command line.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (Qt, RtMidi, JACK, the C++ runtime), as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A package whose changelog or AppStream entry names an older release than its own version is
# refused before it is built.
set(CPACK_RX9_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)
set(CPACK_RX9_METAINFO ${PROJECT_SOURCE_DIR}/src/app/rx9panel.metainfo.xml)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/Rx9PackageCheck.cmake)
include(CPack)
