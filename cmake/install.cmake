# Install rules and the release archive.
#
# The game looks for assets/ beside its executable and writes its settings file and error log
# there, so it installs as one portable folder the player owns: <prefix>/gumshade/ holding the
# executable, assets/ and README.md (component "game"). Desktop integration (component
# "desktop") adds share/applications/gumshade.desktop, whose Exec names the installed
# executable, and the icons under share/icons/hicolor. The archive made by cpack holds the
# portable folder alone: a desktop entry needs an absolute path, which only the player's
# unpacking decides.
include(GNUInstallDirs)

set(GUMSHADE_INSTALL_DIR "gumshade" CACHE STRING
  "Folder, relative to the install prefix, that holds the executable and its assets")

install(TARGETS gumshade RUNTIME DESTINATION ${GUMSHADE_INSTALL_DIR} COMPONENT game)
# From the repository, not build/assets: a build that has run holds the player's settings file
# and error log there, and neither belongs in anyone else's copy.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${GUMSHADE_INSTALL_DIR}/assets
  COMPONENT game
  PATTERN settings.qarn EXCLUDE
  PATTERN settings.qarn.tmp EXCLUDE
  PATTERN errors.txt EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${GUMSHADE_INSTALL_DIR} COMPONENT game)

# The desktop entry is written at install time, when the prefix is final.
set(GUMSHADE_DESKTOP_FILE ${CMAKE_CURRENT_BINARY_DIR}/packaging/gumshade.desktop)
install(CODE "
  set(GUMSHADE_DESKTOP_IN \"${CMAKE_SOURCE_DIR}/packaging/gumshade.desktop.in\")
  set(GUMSHADE_DESKTOP_OUT \"${GUMSHADE_DESKTOP_FILE}\")
  set(GUMSHADE_INSTALL_DIR \"${GUMSHADE_INSTALL_DIR}\")
  include(\"${CMAKE_SOURCE_DIR}/packaging/desktop_entry.cmake\")" COMPONENT desktop)
install(FILES ${GUMSHADE_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT desktop)
foreach(size 64x64 256x256)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}/gumshade.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps COMPONENT desktop)
endforeach()

# cpack: gumshade-<version>-linux-<arch>.tar.gz, whose one top folder is the portable folder.
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME gumshade)
set(CPACK_PACKAGE_VENDOR "Gumshade")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A small pixel-art horror game about collecting teeth")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_FILE_NAME
  ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
# The install tree already has its single top folder (GUMSHADE_INSTALL_DIR); a second one named
# after the archive would only nest it.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX "")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};game;/")
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
