# The Debian package of script/package: the program with its manual page, the
# README, the copyright and the changelog, made by CPack's DEB generator.
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)

# The changelog's newest entry is the version being packaged: the two may not differ.
file(STRINGS changelog newestEntry LIMIT_COUNT 1)
if(NOT newestEntry MATCHES "^korvi-monitor \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with \"${newestEntry}\"; add an entry for ${PROJECT_VERSION} first")
endif()

# The manual page is the program's own --help and --version, compressed as
# Debian keeps manual pages: at most, and without a name or time in the header.
set(manual ${CMAKE_CURRENT_BINARY_DIR}/korvi-monitor.1)
add_custom_command(OUTPUT ${manual}.gz
  COMMAND ${HELP2MAN} --no-info --section=1 --locale=C.UTF-8 --output=${manual}
          "--name=companion of the KORVI USB temperature, humidity and pressure logger"
          $<TARGET_FILE:korvi-monitor>
  COMMAND ${GZIP} -9nf ${manual}
  DEPENDS korvi-monitor
  VERBATIM)
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/changelog > ${changelog}
  DEPENDS changelog)
add_custom_target(korvi-package-files ALL DEPENDS ${manual}.gz ${changelog})

install(FILES ${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvi-monitor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "korvi-monitor developers <korvi-monitor@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "companion of the KORVI USB temperature, humidity and pressure logger
Watches the logger's live readings, loads its log from its drive, shows it as
a chart and a table with statistics, writes spreadsheet and PDF reports, keeps
every log in an archive and configures the logger. The screens are in Russian.")
# Debian's rules for a binary package: the program stripped of its symbols,
# the folders rwxr-xr-x whatever the umask of the build.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The libraries the program links come from dpkg-shlibdeps; these it loads
# while it runs: Qt's SQL drivers of the archive's two engines, Qt's own
# Russian texts (read from Qt's translations folder, which this package
# owns), and libsecret, through which the password store is reached.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, qt6-translations-l10n, libsecret-1-0")
include(CPack)
