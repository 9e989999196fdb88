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
  target_compile_options(qev_${name} PRIVATE ${QEV_WARNINGS} ${QEV_PLATFORM_OPTIMIZE})
  if(QEV_PLATFORM_OPTIMIZE)
    set_target_properties(qev_${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 8)
  endif()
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
  target_link_options(${exe} PRIVATE ${QEV_TEST_LINK_OPTIONS})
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
# (QEV_UNITY off). In a build where the heavy sources weigh less
# (QEV_PAIR_HEAVY_SOURCES), two heavy ones of a folder or family share a unit
# instead. docs/building.md has the measurements.
function(qev_unity_families target)
  cmake_parse_arguments(ARG "" "BATCH" "ALONE" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  list(TRANSFORM ARG_ALONE PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
  get_target_property(srcs ${target} SOURCES)
  list(SORT srcs)
  foreach(src ${srcs})
    if(NOT src MATCHES "[.]cpp$")
      continue()
    endif()
    set(size ${ARG_BATCH})
    set(kind light)
    if(src IN_LIST ARG_ALONE)
      if(NOT QEV_PAIR_HEAVY_SOURCES)
        continue()
      endif()
      set(size 2)
      set(kind heavy)
    endif()
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
    get_filename_component(folder ${rel} DIRECTORY)
    get_filename_component(name ${rel} NAME)
    set(family ${folder})
    if(name MATCHES "^([^_]+)_")
      string(APPEND family "/${CMAKE_MATCH_1}")
    endif()
    string(MAKE_C_IDENTIFIER "${family}_${kind}" family)
    if(NOT DEFINED count_${family})
      set(count_${family} 0)
    endif()
    math(EXPR batch "${count_${family}} / ${size}")
    math(EXPR count_${family} "${count_${family}} + 1")
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${family}_${batch})
  endforeach()
endfunction()

# qev_sanitize_screen_layers(<targets...>)
# In the sanitizer build, the screen layers (components, navigation, journeys)
# and the module's tests leave out the UndefinedBehaviorSanitizer checks named
# by QEV_SANITIZE_SCREEN_SKIP (null and alignment). Those two check every use
# of a pointer or reference, nearly all of them in the standard library's and
# the reactive layer's templates that each screen source instantiates again:
# a quarter of these sources' compile time and 130 to 150 MB a compiler
# process (docs/building.md). What they would find there still fails the
# tests: dereferencing null is a fault AddressSanitizer reports with its
# stack, and these layers read no bytes as wider types, where misalignment
# comes from. The platform layers and the core, which parse what the module
# receives, and their tests keep every check. Set the option to "" to check
# everything everywhere.
set(QEV_SANITIZE_SCREEN_SKIP "null,alignment" CACHE STRING
    "UBSan checks the sanitizer build leaves out of the screen layers and the module tests")
function(qev_sanitize_screen_layers)
  if(NOT QEV_SANITIZE OR QEV_SANITIZE_SCREEN_SKIP STREQUAL "")
    return()
  endif()
  foreach(target ${ARGN})
    if(TARGET ${target})
      target_compile_options(${target} PRIVATE -fno-sanitize=${QEV_SANITIZE_SCREEN_SKIP})
    endif()
  endforeach()
endfunction()

# The heavy journey and module-test sources (qev_unity_families' ALONE) cost
# 0.6 to 0.8 GB alone in the optimised builds, in the plain Debug build (full
# debug information) and in a sanitizer build that checks everything. In the
# sanitizer build with the screen layers' lean checks and line tables only
# (scripts/test, GCC) they cost 0.45 to 0.66 GB, and two of a folder or family
# together at most 0.74 GB, so there they share a unit and pay their common
# headers once: a tenth of that build's compile time (docs/building.md).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "Debug" AND QEV_SANITIZE AND NOT QEV_SANITIZE_SCREEN_SKIP STREQUAL ""
   AND QEV_SANITIZE_DEBUG_INFO STREQUAL "-g1")
  set(QEV_PAIR_HEAVY_SOURCES ON)
else()
  set(QEV_PAIR_HEAVY_SOURCES OFF)
endif()

# qev_add_bench(<executable> <source> DEPS <targets...>)
function(qev_add_bench exe src)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${exe} ${src})
  target_compile_options(${exe} PRIVATE ${QEV_WARNINGS})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
