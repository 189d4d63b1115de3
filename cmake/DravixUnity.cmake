# Unity build (DRAVIX_UNITY, off by default; scripts/run-tests.sh turns it
# on): each target's sources are compiled DRAVIX_UNITY_BATCH at a time, one
# translation unit a batch, so the project's headers are parsed once a batch
# rather than once a file. Much quicker from scratch (CI), slower to rebuild
# after a change to one file, so a developer's tree goes without.
#
# In one unit, a using-directive or using-declaration at namespace scope
# reaches the sources after it too, and may silently change which function
# a call there resolves to (also in a header included after it). So every
# source that has one is compiled alone, found as the tree is configured.
#
# A using-directive inside a namespace named after the source's own file
# (`namespace FooTest {` ... `}  // namespace FooTest` in FooTest.cpp) reaches
# nothing outside that file, so such a source may share a unit; wrapping a
# source's code that way also keeps its file-local names its own.
#
# A source whose file-local names (anonymous namespaces, static functions,
# namespace aliases, using-declarations) clash with another source's is
# compiled on its own: it belongs in DRAVIX_UNITY_ALONE below. A clash shows
# as a compile error in a Unity/unity_N_cxx.cxx unit that a build without
# DRAVIX_UNITY does not give; the file the error names (or that includes the
# header it names) goes on the list.
set(DRAVIX_UNITY_BATCH 16 CACHE STRING "Sources per unity batch (DRAVIX_UNITY)")
if(DRAVIX_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${DRAVIX_UNITY_BATCH})
  # A unit includes its sources by absolute path, so __FILE__ there (in
  # GoogleTest's macros, in the bounded copies) would name the clone's own
  # folder: each unit would then differ from clone to clone and a fresh
  # clone (CI) would find none in the compiler cache. Relative to the top of
  # the source tree, as a build file by file through ccache names them.
  add_compile_options("-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=")
endif()

# Paths from the top of the source tree.
set(DRAVIX_UNITY_ALONE
    src/storage/operations/LogicalDriveDeletion.cpp
)

# Sets `result` ON when `path` has a using-directive or using-declaration at
# namespace scope outside the namespace named after its own file.
function(_dravix_unscoped_using path result)
  cmake_path(GET path STEM stem)
  file(STRINGS "${path}" lines
       REGEX "^(using (namespace [A-Za-z_:]+|[A-Za-z_:]+);|namespace ${stem} \\{|\\} *// namespace ${stem}$)")
  set(inside OFF)
  set(found OFF)
  foreach(line IN LISTS lines)
    if(line MATCHES "^namespace ")
      set(inside ON)
    elseif(line MATCHES "^}")
      set(inside OFF)
    elseif(line MATCHES "^using " AND NOT inside)
      set(found ON)
      break()
    endif()
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

function(dravix_apply_unity_exclusions)
  if(NOT DRAVIX_UNITY)
    return()
  endif()
  set(alone ${DRAVIX_UNITY_ALONE})
  list(TRANSFORM alone PREPEND "${PROJECT_SOURCE_DIR}/")
  # Absolute paths added by the tree's own files (tests/fuzz).
  get_property(more GLOBAL PROPERTY DRAVIX_UNITY_ALONE)
  list(APPEND alone ${more})
  _dravix_targets_below("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
      set(own OFF)
      if(path IN_LIST alone)
        set(own ON)
      elseif(path MATCHES "\\.cpp$" AND EXISTS "${path}")
        _dravix_unscoped_using("${path}" own)
      endif()
      if(own)
        set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
