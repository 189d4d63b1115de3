# Unity build (DRAVIX_UNITY, off by default; scripts/run-tests.sh turns it
# on): each target's sources are compiled DRAVIX_UNITY_BATCH at a time, one
# translation unit a batch, so the project's headers are parsed once a batch
# rather than once a file. Much quicker from scratch (CI), slower to rebuild
# after a change to one file, so a developer's tree goes without.
#
# In one unit, a using-directive or using-declaration at namespace scope
# reaches the sources after it too, and may silently change which function
# a call there resolves to (also in a header included after it). So the
# units are made as the tree is configured (dravix_apply_unity_exclusions):
# a unit's sources without such lines come first, then sources each of whose
# lines the sources after it have too.
#
# A using-directive inside a namespace named after the source's own file
# (`namespace FooTest {` ... `}  // namespace FooTest` in FooTest.cpp) reaches
# nothing outside that file, so such a source may share a unit; wrapping a
# source's code that way also keeps its file-local names its own.
#
# A source whose file-local names (anonymous namespaces, static functions,
# namespace aliases, using-declarations) clash with another source's is
# compiled on its own: it belongs in DRAVIX_UNITY_ALONE below. A clash shows
# as a compile error in a Unity/unity_*_cxx.cxx unit that a build without
# DRAVIX_UNITY does not give; the file the error names (or that includes the
# header it names) goes on the list.
set(DRAVIX_UNITY_BATCH 32 CACHE STRING "Sources per unity batch (DRAVIX_UNITY)")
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
    tests/sim/controllers/SimulatedPorts.cpp
    tests/sim/platform/SimulatedPlatform.cpp
    # Not a clash: in a unit with the command entry points, g++ -O3 sees a
    # false array-bounds overflow in the trace lines' string concatenations.
    src/sysmod/transport/CommandTrace.cpp
)

# Sets `result` to the using-directives and using-declarations `path` has at
# namespace scope, each as "<enclosing named namespaces>|<line>", sorted;
# those inside the namespace named after its own file are left out (they
# reach nothing outside the file). An anonymous namespace is transparent (its
# names are visible in the namespace around it); its brace may stand on the
# next line. `result` is ALONE when the file's namespaces cannot be followed
# line by line (a namespace closed without its `// namespace` comment).
function(_dravix_unscoped_using path result)
  cmake_path(GET path STEM stem)
  file(STRINGS "${path}" lines
       REGEX "^(using (namespace [A-Za-z_:]+|[A-Za-z_:]+);|namespace( [A-Za-z_:]+)?( \\{)?$|\\} *// namespace( [A-Za-z_:]+)?$)")
  set(open)
  set(found)
  if(NOT lines MATCHES "(^|;)using ")
    set(${result} "" PARENT_SCOPE)
    return()
  endif()
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    elseif(line MATCHES "^namespace ([A-Za-z_:]+)( \\{)?$")
      list(APPEND open "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^namespace( \\{)?$")
      list(APPEND open "(anonymous)")
    elseif(line MATCHES "^\\}")
      list(LENGTH open depth)
      if(depth EQUAL 0)
        set(${result} ALONE PARENT_SCOPE)
        return()
      endif()
      list(POP_BACK open)
    elseif(NOT stem IN_LIST open)
      set(named ${open})
      list(REMOVE_ITEM named "(anonymous)")
      list(JOIN named "::" scope)
      string(REGEX REPLACE ";$" "" line "${line}")
      list(APPEND found "${scope}|${line}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  list(SORT found)
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

# A source's using-lines reach the sources after it in its unit. So a unit
# holds first sources without such lines, then sources whose sets of lines
# grow along the unit (each set within the next): every line then reaches
# only sources that have it themselves, as when each is compiled alone.
# Sets `result` to the units of `target` ("|"-separated sources each) from
# its clean sources and the using-sources, whose line sets are given in
# variables _dravix_lines_<n> matching the list `using`.
function(_dravix_pack_units clean using result)
  # Distinct line sets, smallest first, each with its sources.
  set(sets)
  set(n 0)
  foreach(source IN LISTS using)
    string(REPLACE ";" "&" key "${_dravix_lines_${n}}")
    string(MD5 id "${key}")
    if(NOT DEFINED _set_${id})
      set(_set_${id} "${key}")
      list(LENGTH _dravix_lines_${n} size)
      string(LENGTH "${size}" digits)
      math(EXPR pad "8 - ${digits}")
      string(REPEAT "0" ${pad} zeros)
      list(APPEND sets "${zeros}${size}:${id}")
    endif()
    list(APPEND _sources_${id} "${source}")
    math(EXPR n "${n} + 1")
  endforeach()
  list(SORT sets)
  # Chains of sets, each within the next.
  set(chains 0)
  foreach(entry IN LISTS sets)
    string(REGEX REPLACE "^[0-9]+:" "" id "${entry}")
    string(REPLACE "&" ";" lines "${_set_${id}}")
    set(placed OFF)
    set(c 0)
    while(c LESS chains AND NOT placed)
      set(within ON)
      string(REPLACE "&" ";" last "${_set_${_chain_last_${c}}}")
      foreach(line IN LISTS last)
        if(NOT line IN_LIST lines)
          set(within OFF)
          break()
        endif()
      endforeach()
      if(within)
        list(APPEND _chain_${c} ${_sources_${id}})
        set(_chain_last_${c} ${id})
        set(placed ON)
      endif()
      math(EXPR c "${c} + 1")
    endwhile()
    if(NOT placed)
      set(_chain_${chains} ${_sources_${id}})
      set(_chain_last_${chains} ${id})
      math(EXPR chains "${chains} + 1")
    endif()
  endforeach()
  # Each chain cut into units, clean sources put in front of them.
  set(units)
  list(LENGTH clean spare)
  set(next 0)
  set(c 0)
  while(c LESS chains)
    set(unit)
    set(size 0)
    list(LENGTH _chain_${c} count)
    set(i 0)
    while(i LESS count)
      list(GET _chain_${c} ${i} source)
      list(APPEND tail "${source}")
      math(EXPR size "${size} + 1")
      math(EXPR i "${i} + 1")
      if(size EQUAL DRAVIX_UNITY_BATCH OR i EQUAL count)
        while(size LESS DRAVIX_UNITY_BATCH AND next LESS spare)
          list(GET clean ${next} source)
          list(APPEND unit "${source}")
          math(EXPR size "${size} + 1")
          math(EXPR next "${next} + 1")
        endwhile()
        list(APPEND unit ${tail})
        list(JOIN unit "|" unit)
        list(APPEND units "${unit}")
        set(unit)
        set(tail)
        set(size 0)
      endif()
    endwhile()
    math(EXPR c "${c} + 1")
  endwhile()
  set(unit)
  while(next LESS spare)
    list(GET clean ${next} source)
    list(APPEND unit "${source}")
    math(EXPR next "${next} + 1")
    list(LENGTH unit size)
    if(size EQUAL DRAVIX_UNITY_BATCH OR next EQUAL spare)
      list(JOIN unit "|" unit)
      list(APPEND units "${unit}")
      set(unit)
    endif()
  endwhile()
  set(${result} "${units}" PARENT_SCOPE)
endfunction()

function(dravix_apply_unity_exclusions)
  if(NOT DRAVIX_UNITY)
    return()
  endif()
  set(alone ${DRAVIX_UNITY_ALONE})
  list(TRANSFORM alone PREPEND "${PROJECT_SOURCE_DIR}/")
  _dravix_targets_below("${PROJECT_SOURCE_DIR}" targets)
  set(grouped)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT unity)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(clean)
    set(using)
    set(others)
    set(n 0)
    foreach(source IN LISTS sources)
      set(kind others)
      if(NOT source MATCHES "\\$<")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
        if(path MATCHES "\\.cpp$" AND EXISTS "${path}" AND NOT path IN_LIST alone)
          # A source in two targets keeps the unit of the first.
          if(path IN_LIST grouped)
            set(lines ALONE)
          else()
            _dravix_unscoped_using("${path}" lines)
          endif()
          if(lines STREQUAL "")
            set(kind clean)
          elseif(NOT lines STREQUAL "ALONE")
            set(kind using)
            set(_dravix_lines_${n} "${lines}")
            math(EXPR n "${n} + 1")
          endif()
          if(NOT kind STREQUAL "others")
            list(APPEND grouped "${path}")
          endif()
        endif()
      endif()
      list(APPEND ${kind} "${source}")
    endforeach()
    if(NOT clean AND NOT using)
      continue()
    endif()
    _dravix_pack_units("${clean}" "${using}" units)
    set(ordered)
    set(u 0)
    foreach(unit IN LISTS units)
      string(REPLACE "|" ";" members "${unit}")
      set_source_files_properties(${members} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${target}_${u}")
      list(APPEND ordered ${members})
      math(EXPR u "${u} + 1")
    endforeach()
    # Sources without a group (alone, other languages, headers) are
    # compiled individually; within a unit CMake keeps the target's order.
    list(APPEND ordered ${others})
    set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP SOURCES "${ordered}")
  endforeach()
endfunction()
