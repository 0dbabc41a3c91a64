# Shared include roots: platform headers as "os/os_thread.h", game and port
# headers from the source root as "game/system/heap.h", "port/port_config.h".
add_library(zul_base INTERFACE)
target_include_directories(zul_base INTERFACE
  ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/subprojects/libzul/include
  ${CMAKE_SOURCE_DIR}/subprojects/libzul/libraries
  ${CMAKE_SOURCE_DIR}/subprojects/libzulsystem/libraries
  ${CMAKE_SOURCE_DIR}/subprojects/libzulhlx/libraries
  ${CMAKE_SOURCE_DIR}/subprojects/zorovareda/libraries)

# The layers, bottom first. A module may list modules of its own layer or
# below, never above; modules of one layer form no cycle unless they name the
# same GROUP (subsystems whose parts call each other both ways by design),
# and a group forms none with any module outside it.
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

# Refuses a module that lists one above its layer, and a cycle of nodes: a
# group is one node (its modules may call each other both ways), a module
# outside every group a node of its own. So a module outside a group may
# list the group or be listed by it, never both. Run once every module is
# known.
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

  # The nodes and their edges; each edge keeps the first module pair that
  # makes it, to name it in the message.
  set(nodes "")
  foreach(module ${modules})
    get_property(group GLOBAL PROPERTY ZUL_GROUP_${module})
    if(group)
      if(group IN_LIST modules)
        message(FATAL_ERROR "group ${group} has the name of a module")
      endif()
      set(node_${module} ${group})
    else()
      set(node_${module} ${module})
    endif()
    list(APPEND nodes ${node_${module}})
  endforeach()
  list(REMOVE_DUPLICATES nodes)
  foreach(node ${nodes})
    set(edges_${node} "")
  endforeach()
  foreach(module ${modules})
    set(node ${node_${module}})
    get_property(deps GLOBAL PROPERTY ZUL_DEPS_${module})
    foreach(dep ${deps})
      if(NOT dep IN_LIST modules)
        continue()
      endif()
      set(dep_node ${node_${dep}})
      if(dep_node STREQUAL node OR dep_node IN_LIST edges_${node})
        continue()
      endif()
      list(APPEND edges_${node} ${dep_node})
      set(why_${node}_${dep_node} "${module} lists ${dep}")
    endforeach()
  endforeach()

  # Depth-first walk; a node met again while on the path closes a cycle.
  set(done "")
  foreach(start ${nodes})
    if(start IN_LIST done)
      continue()
    endif()
    set(path ${start})
    set(next_index_${start} 0)
    while(path)
      list(GET path -1 node)
      list(LENGTH edges_${node} count)
      set(pushed FALSE)
      while(next_index_${node} LESS count)
        list(GET edges_${node} ${next_index_${node}} dep)
        math(EXPR next_index_${node} "${next_index_${node}} + 1")
        if(dep IN_LIST done)
          continue()
        endif()
        if(dep IN_LIST path)
          list(FIND path ${dep} first)
          list(SUBLIST path ${first} -1 cycle)
          list(APPEND cycle ${dep})
          set(names "")
          set(reasons "")
          set(from "")
          foreach(step ${cycle})
            if(step IN_LIST modules)
              list(APPEND names ${step})
            else()
              list(APPEND names "group ${step}")
            endif()
            if(from)
              list(APPEND reasons "${why_${from}_${step}}")
            endif()
            set(from ${step})
          endforeach()
          list(JOIN names " -> " names)
          list(JOIN reasons "; " reasons)
          message(FATAL_ERROR "module cycle: ${names} (${reasons})")
        endif()
        list(APPEND path ${dep})
        set(next_index_${dep} 0)
        set(pushed TRUE)
        break()
      endwhile()
      if(NOT pushed)
        list(POP_BACK path)
        list(APPEND done ${node})
      endif()
    endwhile()
  endforeach()
endfunction()

# zul_test(NAME [THREADS] [TIMEOUT s] SOURCES a_test.cpp DEPS lib_under_test)
# Tests run with the suite's temporary-directory and fork helpers and the
# shared main (which also serves re-executed children). THREADS marks a
# program whose code under test runs on more than one host thread: its tests
# get the label "threads" and the program joins the target zul_thread_tests,
# the set that tools/test-threads builds and runs under ThreadSanitizer. A
# game or port program (tests/game/, tests/port/) carries the whole game,
# whose sanitized build would double a cold run's compiling while the game's
# own code runs on the main thread (the link's receipt on the radio's thread
# aside, which the link's program checks in the full set): its tests get
# "threads_game" and join
# zul_thread_tests_game instead, which tools/test-threads adds when asked
# (ZUL_TEST_THREADS=all).
function(zul_test name)
  cmake_parse_arguments(ARG "THREADS" "TIMEOUT;RESOURCE_LOCK;NET_PORT;NET_FILTER;COST;SPLIT_FILTER;SPLIT_PORT;LONG_FILTER;LONG_PORT;EXTRA_FILTER;EXTRA_PORT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zul_test_support ${ARG_DEPS})
  target_compile_options(${name} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:${ZUL_TEST_COMPILE_OPTIONS}>")
  # The longest cases take about 90 s on a machine busy with a second
  # build; the limit leaves room for more load before calling one hung.
  # TIMEOUT gives a long program (a whole play-through) more.
  set(timeout 300)
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()
  # The fork helpers end a hung child before this limit, so that its
  # output still reaches the log.
  set(properties TIMEOUT ${timeout} ENVIRONMENT_MODIFICATION ZUL_TEST_TIMEOUT=set:${timeout})
  if(ARG_THREADS AND CMAKE_CURRENT_SOURCE_DIR MATCHES "^${CMAKE_SOURCE_DIR}/tests/(game|port)/")
    list(APPEND properties LABELS threads_game)
    add_dependencies(zul_thread_tests_game ${name})
  elseif(ARG_THREADS)
    list(APPEND properties LABELS threads)
    add_dependencies(zul_thread_tests ${name})
  endif()
  # Tests that hold a fixed resource run one at a time.
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  # A program whose processes meet over the network gets a UDP port of its
  # own: its tests take turns on it while other such programs run beside.
  set(net_properties "")
  if(ARG_NET_PORT)
    set(net_properties RESOURCE_LOCK udp_port_${ARG_NET_PORT} ENVIRONMENT ZUL_NET_PORT=${ARG_NET_PORT})
  endif()
  # A first run has no timings yet: COST starts the long cases (and chains
  # of locked ones) first instead of last, where they would end the run.
  if(ARG_COST)
    list(APPEND properties COST ${ARG_COST})
  endif()
  set(free_properties ${properties})
  list(APPEND properties ${net_properties})
  # NET_FILTER (a gtest filter) limits the port's turns to the cases that
  # meet over the network; the program's other cases run beside anything.
  if(ARG_NET_FILTER AND ARG_NET_PORT)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      TEST_FILTER "-${ARG_NET_FILTER}" PROPERTIES ${free_properties})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      TEST_FILTER "${ARG_NET_FILTER}" PROPERTIES ${properties})
    return()
  endif()
  # LONG_FILTER (a gtest filter) with LONG_PORT: cases of minutes, on a port
  # of their own and labelled "long" beside the program's labels. A plain
  # ctest run, as tools/test makes, runs them too; -LE long leaves them out
  # of a quick one.
  set(long_out "")
  if(ARG_LONG_FILTER AND ARG_NET_PORT AND ARG_LONG_PORT)
    set(long_out ":${ARG_LONG_FILTER}")
    set(long_properties ${properties} LABELS long)
    # Minutes of paced frames: started before everything else.
    list(APPEND long_properties COST 1000)
    list(TRANSFORM long_properties REPLACE "^udp_port_${ARG_NET_PORT}$" "udp_port_${ARG_LONG_PORT}")
    list(TRANSFORM long_properties REPLACE "^ZUL_NET_PORT=${ARG_NET_PORT}$" "ZUL_NET_PORT=${ARG_LONG_PORT}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      TEST_FILTER "${ARG_LONG_FILTER}" PROPERTIES ${long_properties})
  endif()
  # EXTRA_FILTER with EXTRA_PORT (beside SPLIT_FILTER): a further set of
  # cases on a port of its own.
  if(ARG_EXTRA_FILTER AND ARG_SPLIT_FILTER AND ARG_NET_PORT AND ARG_EXTRA_PORT)
    set(extra_properties ${properties})
    list(TRANSFORM extra_properties REPLACE "^udp_port_${ARG_NET_PORT}$" "udp_port_${ARG_EXTRA_PORT}")
    list(TRANSFORM extra_properties REPLACE "^ZUL_NET_PORT=${ARG_NET_PORT}$" "ZUL_NET_PORT=${ARG_EXTRA_PORT}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      TEST_FILTER "${ARG_EXTRA_FILTER}" PROPERTIES ${extra_properties})
    string(APPEND long_out ":${ARG_EXTRA_FILTER}")
  endif()
  # SPLIT_FILTER (a gtest filter) with SPLIT_PORT puts those cases on a
  # second port, so that one program's long chain of turns becomes two.
  if(ARG_SPLIT_FILTER AND ARG_NET_PORT AND ARG_SPLIT_PORT)
    set(split_properties ${properties})
    list(TRANSFORM split_properties REPLACE "^udp_port_${ARG_NET_PORT}$" "udp_port_${ARG_SPLIT_PORT}")
    list(TRANSFORM split_properties REPLACE "^ZUL_NET_PORT=${ARG_NET_PORT}$" "ZUL_NET_PORT=${ARG_SPLIT_PORT}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      TEST_FILTER "-${ARG_SPLIT_FILTER}${long_out}" PROPERTIES ${properties})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      TEST_FILTER "${ARG_SPLIT_FILTER}" PROPERTIES ${split_properties})
  elseif(long_out)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      TEST_FILTER "-${ARG_LONG_FILTER}" PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      PROPERTIES ${properties})
  endif()
endfunction()

# zul_fuzz_test(NAME SOURCES a_fuzz_test.cpp DEPS lib_under_test)
# A long-running test program of fuzz loops, labelled "fuzz". The suite runs
# it with the loops' quick count; ZUL_FUZZ_COUNT sets the full one, for which
# the timeout leaves room.
function(zul_fuzz_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zul_test_support ${ARG_DEPS})
  target_compile_options(${name} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:${ZUL_TEST_COMPILE_OPTIONS}>")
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

# zul_test_module(NAME [THREADS] [TIMEOUT s] DEPS ...): one test program of every .cpp
# below the current folder, except in subfolders that are test programs of
# their own and the fuzz/ folders.
function(zul_test_module name)
  cmake_parse_arguments(ARG "THREADS" "TIMEOUT;RESOURCE_LOCK;NET_PORT;NET_FILTER;COST;SPLIT_FILTER;SPLIT_PORT;LONG_FILTER;LONG_PORT;EXTRA_FILTER;EXTRA_PORT" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list ${lists})
    get_filename_component(dir ${list} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${dir}/")
  endforeach()
  # Fuzz loops are programs of their own (zul_fuzz_test).
  list(FILTER sources EXCLUDE REGEX "/fuzz/")
  set(threads "")
  if(ARG_THREADS)
    set(threads THREADS)
  endif()
  set(timeout "")
  if(ARG_TIMEOUT)
    set(timeout TIMEOUT ${ARG_TIMEOUT})
  endif()
  set(lock "")
  if(ARG_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  set(port "")
  if(ARG_NET_PORT)
    set(port NET_PORT ${ARG_NET_PORT})
  endif()
  if(ARG_NET_FILTER)
    list(APPEND port NET_FILTER ${ARG_NET_FILTER})
  endif()
  set(cost "")
  if(ARG_COST)
    set(cost COST ${ARG_COST})
  endif()
  set(split "")
  if(ARG_SPLIT_FILTER)
    set(split SPLIT_FILTER ${ARG_SPLIT_FILTER} SPLIT_PORT ${ARG_SPLIT_PORT})
  endif()
  if(ARG_LONG_FILTER)
    list(APPEND split LONG_FILTER ${ARG_LONG_FILTER} LONG_PORT ${ARG_LONG_PORT})
  endif()
  if(ARG_EXTRA_FILTER)
    list(APPEND split EXTRA_FILTER ${ARG_EXTRA_FILTER} EXTRA_PORT ${ARG_EXTRA_PORT})
  endif()
  zul_test(${name} ${threads} ${timeout} ${lock} ${port} ${cost} ${split} SOURCES ${sources} DEPS ${ARG_DEPS})
endfunction()
