# What `cmake --install` puts on a server, and the Debian package of it
# (`cpack -G DEB` in the build folder): dravix in sbin (it runs as root),
# dravesx in bin, their manual pages, compressed as Debian keeps them, and
# the copyright file and changelog a Debian package carries.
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

set(CPACK_PACKAGE_CONTACT "dravix developers <dravix@example.org>")

# The package's copyright file, in Debian's machine-readable format, carries
# the licence of LICENSE (from its permission notice on, each line indented,
# an empty one as " ."); its changelog is packaging/changelog, compressed as
# Debian keeps it. The package's version has no Debian revision (a native
# package), so the changelog is changelog.gz.
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence)
string(FIND "${licence}" "Permission is hereby granted" notice)
if(notice LESS 0)
  message(FATAL_ERROR "LICENSE: no permission notice")
endif()
string(SUBSTRING "${licence}" ${notice} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n" ";" licence_lines "${licence}")
set(DRAVIX_LICENSE_TEXT)
foreach(line IN LISTS licence_lines)
  if(line STREQUAL "")
    string(APPEND DRAVIX_LICENSE_TEXT " .\n")
  else()
    string(APPEND DRAVIX_LICENSE_TEXT " ${line}\n")
  endif()
endforeach()
string(STRIP "${DRAVIX_LICENSE_TEXT}" DRAVIX_LICENSE_TEXT)
set(DRAVIX_LICENSE_TEXT " ${DRAVIX_LICENSE_TEXT}")
set(doc_dir "${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/copyright.in" "${PROJECT_BINARY_DIR}/packaging/copyright" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog" "${PROJECT_BINARY_DIR}/packaging/changelog" COPYONLY)
add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/packaging/changelog.gz"
                   COMMAND "${DRAVIX_GZIP}" -9nkf changelog
                   DEPENDS "${PROJECT_BINARY_DIR}/packaging/changelog"
                   WORKING_DIRECTORY "${PROJECT_BINARY_DIR}/packaging"
                   COMMENT "Compressing the package's changelog"
                   VERBATIM)
add_custom_target(dravix_package_docs ALL DEPENDS "${PROJECT_BINARY_DIR}/packaging/changelog.gz")
install(FILES "${PROJECT_BINARY_DIR}/packaging/copyright" "${PROJECT_BINARY_DIR}/packaging/changelog.gz"
        DESTINATION "${doc_dir}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dravix)
set(CPACK_PACKAGE_VENDOR "dravix developers")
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
