# Precompiled headers (DRAVIX_PCH, on by default). Most of what a source
# file costs to compile is parsing the standard library and GoogleTest, so
# those are parsed once per tree and every C++ target reuses the result:
#   dravix_pch_std   the standard headers; every target without GoogleTest
#   dravix_pch_test  the same plus GoogleTest and GoogleMock; every target
#                    that links GoogleTest (the test programs, the simulator)
# A target with compile options of its own cannot share them and gets its
# own copy of the matching set. dravix_apply_precompiled_headers() runs at
# the end of the top-level CMakeLists.txt over every target of the tree, so a
# new target needs nothing. Only toolchain headers belong here: a project
# header in the set would rebuild everything whenever it changes.
set(DRAVIX_PCH_STD_HEADERS
    <algorithm> <array> <atomic> <cerrno> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <deque> <functional> <iterator> <limits> <map> <memory> <mutex> <optional> <set> <sstream>
    <string> <string_view> <type_traits> <utility> <vector>)
set(DRAVIX_PCH_TEST_HEADERS ${DRAVIX_PCH_STD_HEADERS} <gmock/gmock.h> <gtest/gtest.h>)

# ccache caches the users of a precompiled header only when told to ignore
# its time stamp and its macros (its own hash covers its content); clang
# must leave the time stamp out of the file.
if(DRAVIX_PCH)
  foreach(lang C CXX)
    if(CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "SLOPPINESS")
      set(CMAKE_${lang}_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CMAKE_${lang}_COMPILER_LAUNCHER}")
    endif()
  endforeach()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  endif()
endif()

function(_dravix_targets_below dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _dravix_targets_below("${sub}" below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(dravix_apply_precompiled_headers)
  if(NOT DRAVIX_PCH)
    return()
  endif()
  set(pch_source "${PROJECT_BINARY_DIR}/dravix_pch.cpp")
  file(WRITE "${pch_source}.in" "// The precompiled headers' own translation unit.\n")
  configure_file("${pch_source}.in" "${pch_source}" COPYONLY)
  add_library(dravix_pch_std OBJECT "${pch_source}")
  target_precompile_headers(dravix_pch_std PRIVATE ${DRAVIX_PCH_STD_HEADERS})
  if(DRAVIX_BUILD_TESTS)
    add_library(dravix_pch_test OBJECT "${pch_source}")
    # GoogleTest's own definitions (GTEST_HAS_PTHREAD) as its users get them.
    find_package(GTest REQUIRED)
    target_link_libraries(dravix_pch_test PRIVATE GTest::gmock)
    target_precompile_headers(dravix_pch_test PRIVATE ${DRAVIX_PCH_TEST_HEADERS})
  endif()

  get_target_property(shared_options dravix_pch_std COMPILE_OPTIONS)
  _dravix_targets_below("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$"
       OR target MATCHES "^dravix_pch_")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(NOT sources)
      continue()
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    set(kind std)
    if(libraries MATCHES "GTest::")
      set(kind test)
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(NOT "${options}" STREQUAL "${shared_options}")
      string(TOUPPER "${kind}" KIND)
      target_precompile_headers(${target} PRIVATE ${DRAVIX_PCH_${KIND}_HEADERS})
    else()
      target_precompile_headers(${target} REUSE_FROM dravix_pch_${kind})
    endif()
  endforeach()
endfunction()
