# SPDX-License-Identifier: GPL-3.0-or-later
# Where the game goes when installed (`cmake --install`, and debian/rules through debhelper).
# Every path is relative to the install prefix, and the launcher finds the rest from its own
# place, so an install can be moved or unpacked anywhere.
#
#   bin/quarrytale                               the launcher (a POSIX sh script)
#   libexec/quarrytale/quarrytale                the game itself
#   share/quarrytale/assets/images/...           its pictures
#   share/quarrytale/assets/sounds/...           its sound effects
#   share/applications/quarrytale.desktop        the menu entry
#   share/icons/hicolor/NxN/apps/quarrytale.png  the icon, N = 32 48 64 128 256
#   share/metainfo/<id>.metainfo.xml             the software centre's description
#   share/man/man6/quarrytale.6.gz               the manual page
#   share/doc/quarrytale/                        copyright and changelog (debian/'s)
#
# The version and its day are debian/changelog's top entry's (read before project()): the
# package, the metainfo release and the manual page all take them from there.

include(GNUInstallDirs)

# The day of this version's release, for the metainfo and the manual page: the changelog's.
execute_process(COMMAND date -u +%Y-%m-%d -d "${QT_RELEASE_DATE_RFC2822}"
  OUTPUT_VARIABLE QT_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# The desktop component's id in the software centre's catalogue.
set(QT_APP_ID "io.github.quarrytale.Quarrytale")

# The game's private folder: it is not a command of its own, the launcher runs it.
set(QT_INSTALL_GAMEDIR "${CMAKE_INSTALL_LIBEXECDIR}/quarrytale")
set(QT_INSTALL_ASSETSDIR "${CMAKE_INSTALL_DATADIR}/quarrytale/assets")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(qt_pkg_src "${PROJECT_SOURCE_DIR}/packaging")
set(qt_pkg_out "${PROJECT_BINARY_DIR}/packaging")

# The launcher, told the way from its own folder to the game and to the pictures.
file(RELATIVE_PATH QT_BIN_TO_GAME "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${QT_INSTALL_GAMEDIR}/quarrytale")
file(RELATIVE_PATH QT_BIN_TO_ASSETS "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${QT_INSTALL_ASSETSDIR}")
configure_file("${qt_pkg_src}/quarrytale.sh.in" "${qt_pkg_out}/quarrytale" @ONLY)
configure_file("${qt_pkg_src}/quarrytale.metainfo.xml.in" "${qt_pkg_out}/${QT_APP_ID}.metainfo.xml" @ONLY)
configure_file("${qt_pkg_src}/quarrytale.6.in" "${qt_pkg_out}/quarrytale.6" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/debian/changelog" "${qt_pkg_out}/changelog" COPYONLY)

# The manual page and the changelog compressed as Debian keeps them (-n: no name or time
# inside, so the same text gives the same bytes).
find_program(QT_GZIP gzip REQUIRED)
foreach(doc quarrytale.6 changelog)
  add_custom_command(OUTPUT "${qt_pkg_out}/${doc}.gz"
    COMMAND "${QT_GZIP}" -9 -n -c "${qt_pkg_out}/${doc}" > "${qt_pkg_out}/${doc}.gz"
    DEPENDS "${qt_pkg_out}/${doc}" "${qt_pkg_src}/install.cmake"
    VERBATIM)
endforeach()

# The icon at each size of the hicolor theme, drawn by the art tool.
set(qt_icon_sizes 32 48 64 128 256)
set(qt_icons "")
foreach(size ${qt_icon_sizes})
  list(APPEND qt_icons "${qt_pkg_out}/icons/${size}x${size}/apps/quarrytale.png")
endforeach()
add_custom_command(OUTPUT ${qt_icons}
  COMMAND make_art --theme-icons "${qt_pkg_out}/icons"
  DEPENDS make_art
  VERBATIM)
add_custom_target(quarrytale_install_files ALL
  DEPENDS ${qt_icons} "${qt_pkg_out}/quarrytale.6.gz" "${qt_pkg_out}/changelog.gz")

install(TARGETS quarrytale RUNTIME DESTINATION "${QT_INSTALL_GAMEDIR}")
install(PROGRAMS "${qt_pkg_out}/quarrytale" DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/images" "${PROJECT_SOURCE_DIR}/assets/sounds"
  DESTINATION "${QT_INSTALL_ASSETSDIR}")
install(FILES "${qt_pkg_src}/quarrytale.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size ${qt_icon_sizes})
  install(FILES "${qt_pkg_out}/icons/${size}x${size}/apps/quarrytale.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
install(FILES "${qt_pkg_out}/${QT_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${qt_pkg_out}/quarrytale.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${PROJECT_SOURCE_DIR}/debian/copyright" "${qt_pkg_out}/changelog.gz"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}")
