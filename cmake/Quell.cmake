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
  # Code runs several times slower under a sanitizer: long tests may shorten themselves.
  target_compile_definitions(quell_options INTERFACE QUELL_SANITIZED=1)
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

# Fuzz targets (QUELL_FUZZ=ON, clang): every target is built by `fuzzers`, and a short run of
# each on its seeds is a test with the label "fuzz" (scripts/fuzz.sh).
set(QUELL_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzz target runs in the tests")
if(QUELL_FUZZ)
  add_custom_target(fuzzers)
endif()

# quell_fuzz_test(TARGET SEEDS CORPUS): TARGET fuzzed for QUELL_FUZZ_SECONDS from the seed
# folder SEEDS, which the custom target CORPUS writes.
function(quell_fuzz_test target seeds corpus)
  add_dependencies(fuzzers ${target} ${corpus})
  add_test(NAME fuzz_${target} COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh ${target} ${QUELL_FUZZ_SECONDS})
  set_tests_properties(fuzz_${target} PROPERTIES LABELS fuzz TIMEOUT 300
    ENVIRONMENT "BUILD_DIR=${CMAKE_BINARY_DIR};FUZZ_SEEDS=${seeds}")
endfunction()
