# Build helpers shared by every folder: one place that says how an engine
# library, a program, a test, a benchmark and a fuzz target are made.

set(RK_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${RK_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${RK_BIN_DIR})
set(CMAKE_BUILD_RPATH ${RK_BIN_DIR})
set(CMAKE_INSTALL_RPATH "$ORIGIN")
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-Wall -Wextra)
if(RK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Where tests find the shared DXF corpus (never copied into the project):
# shared/corpus beside the source tree, or beside a folder above it (a work
# tree checked out below the project's folder).
set(RK_CORPUS_DIR ${CMAKE_SOURCE_DIR}/../shared/corpus)
get_filename_component(rk_corpus_above ${CMAKE_SOURCE_DIR}/../../shared/corpus ABSOLUTE)
if(NOT EXISTS ${RK_CORPUS_DIR} AND EXISTS ${rk_corpus_above})
  set(RK_CORPUS_DIR ${rk_corpus_above})
endif()

# All engine libraries: programs and tests link every one, so that the
# libraries may call one another in both directions (a library keeps the
# symbols of the others undefined; the program's load resolves them).
add_library(rk_engine INTERFACE)
target_link_options(rk_engine INTERFACE -Wl,--no-as-needed)

# rk_library(NAME SOURCES...) : an engine library lib<NAME>.so in the program
# folder, exporting only what its headers mark with RK_API.
function(rk_library name)
  add_library(${name} SHARED ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/include
                             PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC RkPlatform)
  target_compile_definitions(${name} PRIVATE RK_BUILDING_${name})
  target_link_libraries(rk_engine INTERFACE ${name})
endfunction()

# rk_library_sources(NAME SOURCES...) : add sources from another folder to a library.
function(rk_library_sources name)
  target_sources(${name} PRIVATE ${ARGN})
endfunction()

# rk_program(NAME SOURCES...) : an executable in the program folder.
function(rk_program name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/include ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE rk_engine RkPlatform)
endfunction()

# rk_test(NAME SOURCES...) : a GoogleTest program discovered by CTest. Each
# test program runs in a private settings, configuration and temporary folder
# (tests/support/rk_test_main.cpp).
function(rk_test name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE rk_test_support rk_engine RkPlatform GTest::gtest GTest::gmock)
  # Listing a sanitized program's tests can take long on a loaded machine.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300
                       PROPERTIES ENVIRONMENT "RK_CORPUS_DIR=${RK_CORPUS_DIR}")
endfunction()

# rk_bench(NAME SOURCES...) : a Google Benchmark program; never part of the tests.
function(rk_bench name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(${name} PRIVATE rk_engine RkPlatform benchmark::benchmark benchmark::benchmark_main)
endfunction()

# rk_fuzz(NAME SOURCES...) : a libFuzzer target (clang, -DFUZZ=ON).
function(rk_fuzz name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/include)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE rk_engine RkPlatform)
endfunction()

# The settings files the engine ships go into the program folder.
function(rk_copy_data)
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
  set(outputs)
  foreach(f ${data_files})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/data ${f})
    if(rel STREQUAL "README.md")
      continue()
    endif()
    add_custom_command(OUTPUT ${RK_BIN_DIR}/${rel}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${RK_BIN_DIR}/${rel}
                       DEPENDS ${f})
    list(APPEND outputs ${RK_BIN_DIR}/${rel})
  endforeach()
  add_custom_target(rk_data ALL DEPENDS ${outputs})
endfunction()

# Fuzz builds instrument every library for coverage.
if(FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
