# Small helpers shared by every folder's CMakeLists.

# rx9_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l1] [ENV VAR=value ...])
# Builds one GoogleTest program and registers its cases with CTest. Widget tests run on
# Qt's offscreen platform; every test finds the shipped data files in the build tree.
function(rx9_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  # Listing the cases runs the program at build time, before CTest's environment applies.
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=offscreen")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS "${T_LABELS}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}"
      TIMEOUT 300)
endfunction()

# Adds the subfolders of the calling folder that hold a CMakeLists.txt, in the given order.
function(rx9_add_subdirs)
  foreach(d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()
