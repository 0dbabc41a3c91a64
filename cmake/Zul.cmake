# Shared include roots: platform headers as "os/os_thread.h", game and port
# headers from the source root as "game/system/heap.h", "port/port_config.h".
add_library(zul_base INTERFACE)
target_include_directories(zul_base INTERFACE
  ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/subprojects/libzul/include
  ${CMAKE_SOURCE_DIR}/subprojects/libzul/libraries
  ${CMAKE_SOURCE_DIR}/subprojects/libzulsystem/libraries)

# zul_library(NAME SOURCES a.cpp b.cpp DEPS other_lib PkgConfig::SDL2)
function(zul_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC zul_base ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY ZUL_LIBRARIES ${name})
endfunction()

# zul_test(NAME SOURCES a_test.cpp DEPS lib_under_test)
# Tests run with the suite's temporary-directory and fork helpers and the
# shared main (which also serves re-executed children).
function(zul_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zul_test_support)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endfunction()

# zul_bench(NAME SOURCES a_bench.cpp DEPS lib)
function(zul_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# zul_module(NAME DEPS ...): a static library of every .cpp below the
# current folder (main.cpp, the program's entry, excluded).
function(zul_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  zul_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
endfunction()

# zul_test_module(NAME DEPS ...): one test program of every .cpp in the
# current folder.
function(zul_test_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  zul_test(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
endfunction()
