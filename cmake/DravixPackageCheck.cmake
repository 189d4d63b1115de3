# Read by cpack before it builds a package (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(DRAVIX_SHLIBDEPS dpkg-shlibdeps)
  if(NOT DRAVIX_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is not installed (package dpkg-dev): "
                        "without it the package would declare no dependencies")
  endif()
  # CPack's Debian generator tells the programs from other files with it.
  find_program(DRAVIX_FILE file)
  if(NOT DRAVIX_FILE)
    message(FATAL_ERROR "file is not installed (package file; scripts/install-deps.sh --package installs it)")
  endif()
endif()
