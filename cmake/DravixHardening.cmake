# The optimised build types (Release, RelWithDebInfo, MinSizeRel) are the
# ones that ship: the quick start, scripts/run-dravix.sh and the Debian
# package build Release. dravix runs as root and parses what devices, sysfs
# and archives hand it, so those programs are built as Debian hardens its own
# packages: position-independent (the loader places them at a random
# address), the stack protector, fortified libc calls (checked at -O1 and
# above only, hence not the unoptimised types), relocations read-only and
# bound at start, and on x86 stack clash probes and control-flow protection
# (branch targets marked, shadow stack compatible code). What
# `hardening-check` says of each item, and why two are not a "yes":
# docs/performance.md.
#
# Not in the sanitized, fuzz and tsan trees: the sanitizers intercept the
# plain libc calls, not their fortified forms, and those trees do not ship.
# DRAVIX_HARDEN=OFF builds an optimised tree without it (for comparing).
option(DRAVIX_HARDEN "Harden the optimised build types (PIE, stack protector, fortified calls, full RELRO)" ON)

set(DRAVIX_HARDENED OFF)
if(DRAVIX_HARDEN AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
   AND NOT DRAVIX_SANITIZE AND NOT DRAVIX_FUZZ AND NOT DRAVIX_TSAN)
  set(DRAVIX_HARDENED ON)
endif()

if(DRAVIX_HARDENED)
  include(CheckLinkerFlag)
  # Every library here is static and linked into programs only: -fPIE, not
  # the -fPIC CMake gives a library with POSITION_INDEPENDENT_CODE, whose
  # interposable functions g++ would not inline.
  add_compile_options(-fPIE -fstack-protector-strong -Wformat -Werror=format-security)
  # Some compilers define it themselves, a build's own flags may too: the
  # level here is the one that holds, without a redefinition warning.
  if(NOT "${CMAKE_CXX_FLAGS} ${CMAKE_C_FLAGS}" MATCHES "_FORTIFY_SOURCE")
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  endif()
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
    # The linker marks a program as built for indirect branch tracking and
    # the shadow stack only when every object linked into it is, and a
    # loader that enforces them trusts the mark. The program's own code and
    # the linked-in C++ runtime are built for both, but Debian 12's start
    # files (Scrt1.o, crti.o, crtn.o) and libc_nonshared.a are not, so
    # there the programs are left unmarked, as Debian's own are: the mark
    # is never forced (-z ibt, -z shstk) onto code that does not have it.
    add_compile_options(-fstack-clash-protection -fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    add_compile_options(-fstack-clash-protection -mbranch-protection=standard)
  endif()
  add_link_options(-pie -Wl,-z,relro -Wl,-z,now)
  # A position-independent dravix has some 31,000 relative relocations (its
  # vtables and tables). Packed (DT_RELR, glibc 2.36 and later) they take
  # 5 KB instead of 745 KB of the file, and a start takes a sixth fewer
  # instructions (docs/performance.md).
  # A linker that does not know the option may only warn (lld 14 does):
  # asked with warnings fatal, it refuses it, and the option is left out.
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs,--fatal-warnings" DRAVIX_LINKER_PACKED_RELOCATIONS)
  if(DRAVIX_LINKER_PACKED_RELOCATIONS)
    add_link_options(-Wl,-z,pack-relative-relocs)
  endif()
endif()
