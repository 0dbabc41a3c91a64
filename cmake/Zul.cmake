# Shared include roots: platform headers as "os/os_thread.h", game and port
# headers from the source root as "game/system/heap.h", "port/port_config.h".
add_library(zul_base INTERFACE)
target_include_directories(zul_base INTERFACE
  ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/subprojects/libzul/include
  ${CMAKE_SOURCE_DIR}/subprojects/libzul/libraries
  ${CMAKE_SOURCE_DIR}/subprojects/libzulsystem/libraries)

# The layers, bottom first. A module may list modules of its own layer or
# below, never above; modules of one layer form no cycle unless they name the
# same GROUP (subsystems whose parts call each other both ways by design).
set(ZUL_LAYERS platform middleware game_core game port)

# The layer of a module, from where it lives.
function(zul_layer_of dir out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  if(rel MATCHES "^subprojects/libzul/")
    set(layer platform)
  elseif(rel MATCHES "^subprojects/")
    set(layer middleware)
  elseif(rel MATCHES "^game/(system|graphics|sound|data|party)(/|$)")
    set(layer game_core)
  elseif(rel MATCHES "^(game|lib)/")
    set(layer game)
  elseif(rel MATCHES "^port(/|$)")
    set(layer port)
  else()
    message(FATAL_ERROR "${rel}: no layer for this folder")
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# zul_library(NAME SOURCES a.cpp b.cpp DEPS other_lib PkgConfig::SDL2 [GROUP g])
function(zul_library name)
  cmake_parse_arguments(ARG "" "GROUP" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC zul_base ${ARG_DEPS})
  zul_layer_of(${CMAKE_CURRENT_SOURCE_DIR} layer)
  set_property(GLOBAL APPEND PROPERTY ZUL_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY ZUL_LAYER_${name} ${layer})
  set_property(GLOBAL PROPERTY ZUL_DEPS_${name} ${ARG_DEPS})
  set_property(GLOBAL PROPERTY ZUL_GROUP_${name} "${ARG_GROUP}")
  # Modules of a group call each other both ways: the linker sees the
  # group's archives often enough to resolve every call among them.
  if(ARG_GROUP)
    set_property(TARGET ${name} PROPERTY LINK_INTERFACE_MULTIPLICITY 6)
  endif()
endfunction()

# Refuses a module that lists one above its layer, and a cycle of modules
# outside a group. Run once every module is known.
function(zul_check_layers)
  get_property(modules GLOBAL PROPERTY ZUL_LIBRARIES)
  foreach(module ${modules})
    get_property(layer GLOBAL PROPERTY ZUL_LAYER_${module})
    get_property(deps GLOBAL PROPERTY ZUL_DEPS_${module})
    list(FIND ZUL_LAYERS ${layer} rank)
    foreach(dep ${deps})
      if(NOT dep IN_LIST modules)
        continue()
      endif()
      get_property(dep_layer GLOBAL PROPERTY ZUL_LAYER_${dep})
      list(FIND ZUL_LAYERS ${dep_layer} dep_rank)
      if(dep_rank GREATER rank)
        message(FATAL_ERROR "${module} (${layer}) lists ${dep} of the higher layer ${dep_layer}")
      endif()
    endforeach()
  endforeach()
  # Depth-first walk; a module met again while on the path closes a cycle.
  set(done "")
  foreach(start ${modules})
    if(start IN_LIST done)
      continue()
    endif()
    set(stack ${start})
    set(path ${start})
    set(next_index_${start} 0)
    while(stack)
      list(GET stack -1 module)
      get_property(deps GLOBAL PROPERTY ZUL_DEPS_${module})
      get_property(group GLOBAL PROPERTY ZUL_GROUP_${module})
      list(LENGTH deps count)
      set(pushed FALSE)
      while(next_index_${module} LESS count)
        list(GET deps ${next_index_${module}} dep)
        math(EXPR next_index_${module} "${next_index_${module}} + 1")
        if(NOT dep IN_LIST modules OR dep IN_LIST done)
          continue()
        endif()
        get_property(dep_group GLOBAL PROPERTY ZUL_GROUP_${dep})
        if(group AND group STREQUAL dep_group)
          continue()
        endif()
        if(dep IN_LIST path)
          list(FIND path ${dep} first)
          list(SUBLIST path ${first} -1 cycle)
          list(JOIN cycle " -> " cycle)
          message(FATAL_ERROR "module cycle: ${cycle} -> ${dep}")
        endif()
        list(APPEND stack ${dep})
        list(APPEND path ${dep})
        set(next_index_${dep} 0)
        set(pushed TRUE)
        break()
      endwhile()
      if(NOT pushed)
        list(POP_BACK stack)
        list(POP_BACK path)
        list(APPEND done ${module})
      endif()
    endwhile()
  endforeach()
endfunction()

# zul_test(NAME SOURCES a_test.cpp DEPS lib_under_test)
# Tests run with the suite's temporary-directory and fork helpers and the
# shared main (which also serves re-executed children).
function(zul_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zul_test_support ${ARG_DEPS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endfunction()

# zul_fuzz_test(NAME SOURCES a_fuzz_test.cpp DEPS lib_under_test)
# A long-running test program of fuzz loops, labelled "fuzz". The suite runs
# it with the loops' quick count; ZUL_FUZZ_COUNT sets the full one, for which
# the timeout leaves room.
function(zul_fuzz_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zul_test_support ${ARG_DEPS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 7200 LABELS fuzz)
endfunction()

# zul_bench(NAME SOURCES a_bench.cpp DEPS lib)
function(zul_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zul_bench_support ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# zul_module(NAME DEPS ... [GROUP g]): a static library of every .cpp below
# the current folder, except in subfolders that are modules of their own.
function(zul_module name)
  cmake_parse_arguments(ARG "" "GROUP" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list ${lists})
    get_filename_component(dir ${list} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${dir}/")
  endforeach()
  zul_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS} GROUP "${ARG_GROUP}")
endfunction()

# zul_test_module(NAME DEPS ...): one test program of every .cpp in the
# current folder.
function(zul_test_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  zul_test(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
endfunction()
