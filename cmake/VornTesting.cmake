# vorn_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI] [MAIN])
#   Builds a GoogleTest binary into build/tests and registers its cases with CTest.
#   GUI:  links the shared test main that creates a QApplication (offscreen).
#   MAIN: the sources bring their own main(); otherwise gtest_main is linked.
function(vorn_add_test name)
  cmake_parse_arguments(T "GUI;MAIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${T_LIBS} vorn_test_support GTest::gmock)
  if(T_GUI)
    target_link_libraries(${name} PRIVATE vorn_gui_test_main)
  elseif(NOT T_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VORN_FIXTURES_DIR=${VORN_FIXTURES_DIR};VORN_BIN_DIR=${VORN_BIN_DIR}")
endfunction()
