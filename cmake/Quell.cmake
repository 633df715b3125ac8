# Project-wide compile settings and helpers for the layer targets.

add_library(quell_options INTERFACE)
target_compile_options(quell_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
  -Wno-sign-conversion)
if(QUELL_WERROR)
  target_compile_options(quell_options INTERFACE -Werror)
endif()
if(QUELL_SANITIZE)
  target_compile_options(quell_options INTERFACE -fsanitize=${QUELL_SANITIZE} -fno-omit-frame-pointer
    -fno-sanitize-recover=all)
  target_link_options(quell_options INTERFACE -fsanitize=${QUELL_SANITIZE})
endif()
target_include_directories(quell_options INTERFACE ${CMAKE_SOURCE_DIR})

# quell_library(NAME SOURCES... [DEPS libs...])
function(quell_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC quell_options ${ARG_DEPS})
endfunction()

# quell_test(NAME SOURCES... [DEPS libs...]): one GoogleTest binary, its cases registered in CTest.
function(quell_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE quell_options ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QUELL_SHARED_DIR="${QUELL_SHARED_DIR}"
    QUELL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUELL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# quell_program(NAME SOURCES... [DEPS libs...]): a program or tool in build/bin.
function(quell_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quell_options ${ARG_DEPS})
endfunction()

# quell_benchmark(NAME SOURCES... [DEPS libs...]): a Google Benchmark binary in build/bin.
function(quell_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quell_options ${ARG_DEPS} benchmark::benchmark)
endfunction()
