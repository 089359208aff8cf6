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

# vorn_add_fuzz(<name> SOURCES <files...> LIBS <targets...> [CORPUS <dir>] [DRIVER <file>]
#               [DRIVER_ARGS <args...>] [RUNS <n>])
#   A parser's fuzz entry (LLVMFuzzerTestOneInput). With clang and VORN_FUZZ=ON it is a
#   libFuzzer program and a short run of it is a test; otherwise a driver calls the entry
#   (by default once per file of CORPUS, or DRIVER's own inputs) and that is the test.
function(vorn_add_fuzz name)
  cmake_parse_arguments(F "" "CORPUS;DRIVER;RUNS" "SOURCES;LIBS;DRIVER_ARGS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  set(corpus "")
  if(F_CORPUS)
    file(GLOB corpus "${F_CORPUS}/*")
  endif()
  if(VORN_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    if(NOT F_RUNS)
      set(F_RUNS 20000)
    endif()
    # libFuzzer adds new inputs to its first folder: a scratch one in the build, never the
    # committed seeds.
    set(scratch "${CMAKE_BINARY_DIR}/tests/${name}_corpus")
    file(MAKE_DIRECTORY "${scratch}")
    add_test(NAME ${name}_short COMMAND ${name} -runs=${F_RUNS} -seed=1 "${scratch}" ${F_CORPUS})
  elseif(F_DRIVER)
    target_sources(${name} PRIVATE "${F_DRIVER}")
    add_test(NAME ${name}_replay COMMAND ${name} ${F_DRIVER_ARGS})
  else()
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/fuzz_driver.cpp")
    if(corpus)
      add_test(NAME ${name}_replay COMMAND ${name} ${corpus} ${F_DRIVER_ARGS})
    endif()
  endif()
endfunction()
