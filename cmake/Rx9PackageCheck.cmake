# Run by CPack before it builds the package: the newest entry of the changelog and the newest
# release of the AppStream entry must be the version being packaged.

file(STRINGS ${CPACK_RX9_CHANGELOG} newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^rx9panel \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CPACK_RX9_CHANGELOG}: its first line is no Debian changelog entry "
                      "heading (\"rx9panel (VERSION) unstable; urgency=medium\"): ${newest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "${CPACK_RX9_CHANGELOG}: the newest entry is for version ${CMAKE_MATCH_1}, "
                      "the package is version ${CPACK_PACKAGE_VERSION}. Add an entry for it.")
endif()

file(READ ${CPACK_RX9_METAINFO} metainfo)
if(NOT metainfo MATCHES "<release version=\"([^\"]+)\"")
  message(FATAL_ERROR "${CPACK_RX9_METAINFO}: no <release version=\"...\"> in <releases>")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "${CPACK_RX9_METAINFO}: the newest release is ${CMAKE_MATCH_1}, the package "
                      "is version ${CPACK_PACKAGE_VERSION}. Add a <release> for it first in "
                      "<releases>.")
endif()
