# Precompiled headers (DRAVIX_PCH, on by default). Most of what a source
# file costs to compile is parsing the standard library and GoogleTest, so
# those are parsed once per tree and every C++ target reuses the result of
# one of two sets:
#   std   the standard headers; every target without GoogleTest
#   test  the same plus GoogleTest and GoogleMock; every target that links
#         GoogleTest (the test programs, the simulator)
# Targets of one set with the same compile options share one precompiled
# header (target dravix_pch_<set>_<n>; the layers' code in a tree with the
# fuzz harnesses has options of its own). dravix_apply_precompiled_headers()
# runs at the end of the top-level CMakeLists.txt over every target of the
# tree, so a new target needs nothing. Only toolchain headers belong here: a project
# header in the set would rebuild everything whenever it changes. The set
# holds the standard headers the sources, or the project's headers they
# include, often include (<thread>, <list> and <random> with <cmath> took
# a tenth of the time of compiling a source on its own).
set(DRAVIX_PCH_STD_HEADERS
    <algorithm> <array> <atomic> <cerrno> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
    <cstring> <deque> <fstream> <functional> <iterator> <limits> <list> <map> <memory> <mutex>
    <optional> <random> <set> <span> <sstream> <string> <string_view> <thread> <type_traits>
    <utility> <vector>)
set(DRAVIX_PCH_TEST_HEADERS ${DRAVIX_PCH_STD_HEADERS} <gmock/gmock.h> <gtest/gtest.h>)

# ccache caches the users of a precompiled header only when told to ignore
# its time stamp and its macros (its own hash covers its content); clang
# must leave the time stamp out of the file.
#
# The header also holds the build folder's paths, so its content
# differs from folder to folder and a tree built in another folder (another
# clone, CI) would find nothing in the cache. So each precompiled header's
# compile also writes a digest of what it holds without those paths
# (cmake/pch-checksum.sh), which ccache hashes in its place
# (CCACHE_PCH_EXTSUM); and its users name it as a plain -include, which clang
# resolves to the header beside it and ccache rewrites relative to
# CCACHE_BASEDIR (it leaves paths after -Xclang as they are).
if(DRAVIX_PCH)
  foreach(lang C CXX)
    if(CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "SLOPPINESS")
      set(CMAKE_${lang}_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;CCACHE_PCH_EXTSUM=1;${CMAKE_${lang}_COMPILER_LAUNCHER}")
    endif()
  endforeach()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
    set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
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

# The shared precompiled header of one set (std or test) for targets with the
# given compile options, made on first use.
function(_dravix_shared_pch kind options out)
  get_property(keys GLOBAL PROPERTY DRAVIX_PCH_KEYS)
  string(MD5 key "${kind}|${options}")
  list(FIND keys "${key}" index)
  if(index EQUAL -1)
    list(LENGTH keys index)
    list(APPEND keys "${key}")
    set_property(GLOBAL PROPERTY DRAVIX_PCH_KEYS "${keys}")
  endif()
  set(name dravix_pch_${kind}_${index})
  if(NOT TARGET ${name})
    add_library(${name} OBJECT "${PROJECT_BINARY_DIR}/dravix_pch.cpp")
    set_target_properties(${name} PROPERTIES COMPILE_OPTIONS "${options}")
    string(TOUPPER "${kind}" KIND)
    if(kind STREQUAL "test")
      # GoogleTest's own definitions (GTEST_HAS_PTHREAD) as its users get them.
      target_link_libraries(${name} PRIVATE GTest::gmock)
    endif()
    target_precompile_headers(${name} PRIVATE ${DRAVIX_PCH_${KIND}_HEADERS})
    if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
      set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER
                            "${PROJECT_SOURCE_DIR}/cmake/pch-checksum.sh;${CMAKE_CXX_COMPILER};${CMAKE_CXX_COMPILER_LAUNCHER}")
    endif()
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(dravix_apply_precompiled_headers)
  if(NOT DRAVIX_PCH)
    return()
  endif()
  set(pch_source "${PROJECT_BINARY_DIR}/dravix_pch.cpp")
  file(WRITE "${pch_source}.in" "// The precompiled headers' own translation unit.\n")
  configure_file("${pch_source}.in" "${pch_source}" COPYONLY)
  if(DRAVIX_BUILD_TESTS)
    find_package(GTest REQUIRED)
  endif()

  _dravix_targets_below("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY)$")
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
    _dravix_shared_pch(${kind} "${options}" shared)
    target_precompile_headers(${target} REUSE_FROM ${shared})
  endforeach()
endfunction()
