# What `cmake --install` puts on a server, and the Debian package of it
# (`cpack -G DEB` in the build folder): dravix in sbin (it runs as root),
# dravesx in bin, and their manual pages, compressed as Debian keeps them.
# Nothing else of the tree has install rules: no test program, no simulator.
include(GNUInstallDirs)

install(TARGETS dravix RUNTIME DESTINATION "${CMAKE_INSTALL_SBINDIR}")
install(TARGETS dravesx RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# The pages carry the project's version; tests/cli and tests/esx read the
# configured pages in man/ of the build folder.
find_program(DRAVIX_GZIP gzip REQUIRED)
set(dravix_man_pages)
foreach(page dravix.8 dravesx.1)
  configure_file("${PROJECT_SOURCE_DIR}/man/${page}.in" "${PROJECT_BINARY_DIR}/man/${page}" @ONLY)
  add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/man/${page}.gz"
                     COMMAND "${DRAVIX_GZIP}" -9nkf "${page}"
                     DEPENDS "${PROJECT_BINARY_DIR}/man/${page}"
                     WORKING_DIRECTORY "${PROJECT_BINARY_DIR}/man"
                     COMMENT "Compressing the manual page ${page}"
                     VERBATIM)
  string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section "${page}")
  install(FILES "${PROJECT_BINARY_DIR}/man/${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
  list(APPEND dravix_man_pages "${PROJECT_BINARY_DIR}/man/${page}.gz")
endforeach()
add_custom_target(dravix_man_pages ALL DEPENDS ${dravix_man_pages})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dravix)
set(CPACK_PACKAGE_VENDOR "dravix developers")
set(CPACK_PACKAGE_CONTACT "dravix developers <dravix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "storage diagnostics reports of RAID controllers and host bus adapters")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "dravix finds the RAID controllers, host bus adapters, drives and enclosures
of a Linux server and writes a support report of what they expose: a zip
archive of HTML, XML and text reports, a text report, an SSD wear-gauge
report or the controllers' logs. It only reads; it sends no configuration,
write or flash command. It also validates report archives.
dravesx fetches the same report from an ESXi host through esxcli.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link, as dpkg-shlibdeps finds their
# packages; dravix names adapters from the PCI ID database.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS pci.ids)
set(CPACK_STRIP_FILES ON)
# Without dpkg-shlibdeps CPack would build a package that declares no
# dependencies: the check refuses to.
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/DravixPackageCheck.cmake")
include(CPack)
