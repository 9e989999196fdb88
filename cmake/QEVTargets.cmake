# Helpers that keep every layer's build file to a few lines.

# Warnings are errors only for the project's own checks (scripts/test,
# .ci/run, scripts/fuzz turn QEV_WERROR on): a host that builds the module
# with a newer compiler must not fail on a warning that compiler adds.
#
# GCC 12 reports -Wrestrict, -Warray-bounds, -Wstringop-overflow and
# -Wmaybe-uninitialized inside the standard library at -O2/-O3 where nothing
# is wrong (std::string copies inlined through the optimiser); optimised
# builds leave these four out. The Debug build, which the sanitizers use,
# keeps them. Clang knows none of these options.
set(QEV_WARNINGS -Wall -Wextra -Wpedantic $<$<BOOL:${QEV_WERROR}>:-Werror>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND QEV_WARNINGS
    $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-maybe-uninitialized>)
endif()

# qev_add_layer(<name> [DEPS targets...])
# Builds every .cpp below the calling folder into the static library qev_<name>.
# Headers are included as "<layer>/<File>.h" from the platform folder.
function(qev_add_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  # A layer that has no sources yet builds no library; skip it as a dependency.
  set(deps)
  foreach(dep ${ARG_DEPS})
    if(TARGET ${dep} OR NOT dep MATCHES "^qev_")
      list(APPEND deps ${dep})
    endif()
  endforeach()
  add_library(qev_${name} STATIC ${srcs})
  target_include_directories(qev_${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform>
                                                $<INSTALL_INTERFACE:${QEV_INSTALL_INCLUDEDIR}>)
  target_compile_options(qev_${name} PRIVATE ${QEV_WARNINGS})
  target_link_libraries(qev_${name} PUBLIC ${deps})
  set_property(GLOBAL APPEND PROPERTY QEV_INSTALLED_LIBRARIES qev_${name})
endfunction()

# qev_add_test_group(<executable> FOLDERS <tests/ subfolders...> DEPS <targets...>)
# One GoogleTest executable per group of layers, registered with ctest as one test.
function(qev_add_test_group exe)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS" ${ARGN})
  set(srcs)
  foreach(folder ${ARG_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  set(deps)
  foreach(dep ${ARG_DEPS})
    if(TARGET ${dep})
      list(APPEND deps ${dep})
    endif()
  endforeach()
  add_executable(${exe} ${srcs})
  target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${exe} PRIVATE ${QEV_WARNINGS})
  target_compile_definitions(${exe} PRIVATE
    QEV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    QEV_TEST_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}/output")
  target_link_libraries(${exe} PRIVATE ${deps} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${exe} COMMAND ${exe} --gtest_brief=1)
  set_tests_properties(${exe} PROPERTIES TIMEOUT 1500)
endfunction()

# qev_compile_alone(<sources...>)
# Sources of the calling folder compiled in a unit of their own in a unity
# build: each costs the compiler 0.55 GB or more alone, so a batch holding
# one passes 0.8 GB (docs/building.md).
function(qev_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# qev_unity_families(<target> BATCH <n> [ALONE <sources...>])
# Unity batches of sources that include nearly the same headers: those of one
# folder, and in a folder of tests those of one family (the file name up to
# its first '_'), n to a unit in name order. Such a batch costs the compiler
# little more memory than its heaviest member, while the headers' parse and
# the template instantiations they share are paid once. A source that is
# heavy alone (ALONE, relative to the calling folder) gets a unit of its own,
# and so does every source of a target built without unity batches
# (QEV_UNITY off). docs/building.md has the measurements.
function(qev_unity_families target)
  cmake_parse_arguments(ARG "" "BATCH" "ALONE" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  list(TRANSFORM ARG_ALONE PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
  get_target_property(srcs ${target} SOURCES)
  list(SORT srcs)
  foreach(src ${srcs})
    if(NOT src MATCHES "[.]cpp$" OR src IN_LIST ARG_ALONE)
      continue()
    endif()
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
    get_filename_component(folder ${rel} DIRECTORY)
    get_filename_component(name ${rel} NAME)
    set(family ${folder})
    if(name MATCHES "^([^_]+)_")
      string(APPEND family "/${CMAKE_MATCH_1}")
    endif()
    string(MAKE_C_IDENTIFIER "${family}" family)
    if(NOT DEFINED count_${family})
      set(count_${family} 0)
    endif()
    math(EXPR batch "${count_${family}} / ${ARG_BATCH}")
    math(EXPR count_${family} "${count_${family}} + 1")
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${family}_${batch})
  endforeach()
endfunction()

# qev_add_bench(<executable> <source> DEPS <targets...>)
function(qev_add_bench exe src)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${exe} ${src})
  target_compile_options(${exe} PRIVATE ${QEV_WARNINGS})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
