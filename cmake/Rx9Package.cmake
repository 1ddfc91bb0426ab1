# What an installation holds besides the programs (the manual pages and the AppStream entry), and
# the Debian package that "./rx9 package" builds from it with CPack.

if(UNIX AND NOT APPLE)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/man/rx9panel.1 ${PROJECT_SOURCE_DIR}/docs/man/rx9sim.1
    ${PROJECT_SOURCE_DIR}/docs/man/rx9ctl.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/src/app/rx9panel.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

set(CPACK_PACKAGE_NAME rx9panel)
set(CPACK_PACKAGE_VENDOR "rx9panel")
set(CPACK_PACKAGE_CONTACT "rx9panel maintainers <rx9panel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control panel for the RX-9 timecode unit")
set(CPACK_PACKAGE_DESCRIPTION "A desktop control panel for the RX-9 timecode generator, reader \
and synchroniser, which it talks to over MIDI. It mirrors the unit's front panel, drives its \
keys, edits its configuration and GPO event lists, and sets its clock. rx9sim serves a \
simulated unit on virtual MIDI ports; rx9ctl drives the unit from the command line.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (Qt, RtMidi, JACK, the C++ runtime), as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
