function(tavrin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# One test executable per subsystem: tavrin_test(NAME SOURCES... LIBS ...)
function(tavrin_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tavrin_test_support GTest::gtest_main ${T_LIBS})
  tavrin_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVRIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
