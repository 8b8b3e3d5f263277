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

# An engine subsystem library: tavrin_engine_library(NAME SOURCES... DEPENDS libs...)
# Engine libraries link QtCore (and Core5Compat for code pages) only.
function(tavrin_engine_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core ${L_DEPENDS})
  tavrin_warnings(${name})
  target_precompile_headers(${name} REUSE_FROM tavrin_pch)
endfunction()
