# One static library per layer: every .cpp below src/<layer> belongs to it.
# A layer links only the layers below it.
function(dravix_layer name)
  cmake_parse_arguments(L "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  if(sources)
    add_library(dravix_${name} STATIC ${sources})
    target_include_directories(dravix_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src"
                               "${PROJECT_BINARY_DIR}/src")
    foreach(dep IN LISTS L_DEPENDS)
      target_link_libraries(dravix_${name} PUBLIC dravix_${dep})
    endforeach()
    target_link_libraries(dravix_${name} PUBLIC ${L_LIBS})
  else()
    add_library(dravix_${name} INTERFACE)
    target_include_directories(dravix_${name} INTERFACE "${PROJECT_SOURCE_DIR}/src"
                               "${PROJECT_BINARY_DIR}/src")
    foreach(dep IN LISTS L_DEPENDS)
      target_link_libraries(dravix_${name} INTERFACE dravix_${dep})
    endforeach()
    target_link_libraries(dravix_${name} INTERFACE ${L_LIBS})
  endif()
endfunction()

# One GoogleTest executable per layer, labelled with the layer's name.
function(dravix_layer_tests name)
  cmake_parse_arguments(T "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_include_directories(${name}_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name}_tests PRIVATE ${T_DEPENDS} GTest::gmock GTest::gtest_main)
  dravix_test_program_options(${name}_tests)
  # Test programs on the simulator read what its devices received.
  if(dravix_sim IN_LIST T_DEPENDS)
    target_link_libraries(${name}_tests PRIVATE dravix_sim_recording)
  endif()
  dravix_test_cases(${name}_tests ${name})
  dravix_whole_program_test(${name}_tests ${name} shuffled)
endfunction()

# A GoogleTest program's own sources unoptimised (-O0) in every build type;
# the layers it tests, the simulator and the benchmark keep the build type's
# level. Nothing a test checks hangs on their optimisation, and so g++ and
# clang warn of them alike in every build type and unit, unity or not (no
# inlining, whose warnings depend on the unit): the one g++ tree of CI sees
# what each would. Unoptimised they also compile in half the time they took
# at -O1 (some 150 s of CPU a cold CI run). Without optimisation glibc
# checks no fortified call and warns that _FORTIFY_SOURCE wants it: the
# test programs, which do not ship, go without.
function(dravix_test_program_options target)
  target_compile_options(${target} PRIVATE -O0 -U_FORTIFY_SOURCE)
endfunction()

# Each case of the GoogleTest program TARGET as a test of its own, in a
# process of its own, labelled LABEL; none with DRAVIX_TEST_CASES off.
function(dravix_test_cases target label)
  if(DRAVIX_TEST_CASES)
    gtest_discover_tests(${target}
                         DISCOVERY_MODE PRE_TEST
                         PROPERTIES LABELS ${label} TIMEOUT 300
                         WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
endfunction()

# Besides each case in a process of its own, the test program TARGET whole,
# in one process, as the test TARGET.ORDER labelled LABEL: ORDER `shuffled`
# (a random order, its seed printed) or `in-order` (a program whose cases
# are the steps of one story). tests/run-whole-program.sh runs it. They
# start early (COST): the longest takes about a minute in the sanitized tree.
function(dravix_whole_program_test target label order)
  add_test(NAME ${target}.${order}
           COMMAND "${PROJECT_SOURCE_DIR}/tests/run-whole-program.sh" "$<TARGET_FILE:${target}>" ${order}
           WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  set_tests_properties(${target}.${order} PROPERTIES LABELS ${label} TIMEOUT 900 COST 100)
endfunction()

# Gives a test program the macro NAME: PATH relative to the program's own
# folder, which the program resolves at run time (programRelativePath,
# tests/common/ProgramPath.h). An absolute path in a compile definition
# would make every source of the program differ from clone to clone, so a
# build in a fresh clone (CI) would find none of them in the compiler cache.
function(dravix_test_path target name path)
  get_target_property(folder ${target} BINARY_DIR)
  file(RELATIVE_PATH relative "${folder}" "${path}")
  if(relative STREQUAL "")
    set(relative ".")
  endif()
  target_compile_definitions(${target} PRIVATE ${name}="${relative}")
endfunction()
