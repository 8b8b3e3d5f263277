# What `cmake --install` puts where, and the Debian package CPack makes of it
# (scripts/package builds it; tests/package checks it with lintian).
include(GNUInstallDirs)
# Installing (and CPack, which installs) never builds: what it installs is
# built before (scripts/package builds it; the package test runs after the
# build), so a package of a build tree starts no build of its own.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
# Folders as Debian has them, whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(TAVRIN_PACKAGE_MAINTAINER "Tavrin runtime developers <tavrin@example.org>"
    CACHE STRING "The Debian package's maintainer")
# The Flash player's files (the open Flash player the Flash object runs,
# fetched by cmake/flash_player.cmake) are installed into share/tavrin/flash
# when they are there.

install(TARGETS tavrin tavrin-pack tavrin-drive RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The player name, a link as in the build tree (installed as a link).
install(FILES ${PROJECT_BINARY_DIR}/bin/DIVava5 DESTINATION ${CMAKE_INSTALL_BINDIR})

# The plug-in and debugger headers.
if(EXISTS ${PROJECT_SOURCE_DIR}/include/tavrin)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/tavrin DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
          FILES_MATCHING PATTERN "*.h")
endif()
if(IS_DIRECTORY ${TAVRIN_FLASH_PLAYER_DIR})
  install(DIRECTORY ${TAVRIN_FLASH_PLAYER_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrin/flash)
endif()

# Manual pages (section 1), compressed as Debian wants them; DIVava5's is a
# link to the runtime's.
set(pkg ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)
find_program(GZIP_PROGRAM gzip REQUIRED)
set(manuals)
foreach(page tavrin tavrin-pack tavrin-drive)
  configure_file(${pkg}/${page}.1 ${generated}/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${generated}/${page}.1.gz
    COMMAND ${GZIP_PROGRAM} -9n -c ${generated}/${page}.1 > ${generated}/${page}.1.gz
    DEPENDS ${generated}/${page}.1 ${pkg}/${page}.1)
  list(APPEND manuals ${generated}/${page}.1.gz)
endforeach()
configure_file(${pkg}/changelog ${generated}/changelog @ONLY)
add_custom_command(OUTPUT ${generated}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${generated}/changelog > ${generated}/changelog.gz
  DEPENDS ${generated}/changelog ${pkg}/changelog)
add_custom_target(tavrin_packaging_files ALL DEPENDS ${manuals} ${generated}/changelog.gz)
file(CREATE_LINK tavrin.1.gz ${generated}/DIVava5.1.gz SYMBOLIC)
install(FILES ${manuals} ${generated}/DIVava5.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop: the player's menu entry, its icon and the container's type,
# so that a double-click on a container plays it.
install(FILES ${pkg}/tavrin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg}/tavrin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${pkg}/tavrin-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tavrin.xml)
install(FILES ${pkg}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavrin)

# The Debian package: tavrin_VERSION_amd64.deb, its dependencies computed by
# dpkg-shlibdeps, every program stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "runtime for Tavrin multimedia publications")
# The long description; CPack puts the summary above it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Tavrin publications are interactive multimedia titles made of pages, page
objects and action scripts. This package plays them on Linux: a publication
packed as a container (.pkg) or as a self-contained program, and
publications built as screen savers. It also holds tavrin-pack, which packs
a publication's source folder into a container or a program and unpacks and
checks containers, and tavrin-drive, which plays a publication without a
screen following a scenario, to test it automatically.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVRIN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME "tavrin_${PROJECT_VERSION}_amd64.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
# Images beyond PNG, JPEG and BMP come from Qt's image plug-ins, loaded at
# run time (no library dependency shows them).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
