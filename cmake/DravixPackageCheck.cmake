# Read by cpack before it builds a package (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(DRAVIX_SHLIBDEPS dpkg-shlibdeps)
  if(NOT DRAVIX_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is not installed (package dpkg-dev): "
                        "without it the package would declare no dependencies")
  endif()
endif()
