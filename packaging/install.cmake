# SPDX-License-Identifier: GPL-3.0-or-later
# Where the game goes when installed, and its Debian package (cpack -G DEB, or
# scripts/package.sh). Every path is relative to the install prefix, and the launcher
# finds the rest from its own place, so an install can be moved or unpacked anywhere.
#
#   bin/quarrytale                               the launcher (a POSIX sh script)
#   libexec/quarrytale/quarrytale                the game itself
#   share/quarrytale/assets/images/...           its pictures
#   share/quarrytale/assets/sounds/...           its sound effects
#   share/applications/quarrytale.desktop        the menu entry
#   share/icons/hicolor/NxN/apps/quarrytale.png  the icon, N = 32 48 64 128 256
#   share/metainfo/<id>.metainfo.xml             the software centre's description
#   share/man/man6/quarrytale.6.gz               the manual page
#   share/doc/quarrytale/                        copyright and changelog
#   share/lintian/overrides/quarrytale           why the launcher is not in games/
#
# The version is the project's (project(... VERSION ...)): the package, the metainfo
# release and the manual page all take it from there.

include(GNUInstallDirs)

# The day of this version's release, for the metainfo, the manual page and the changelog.
set(QT_RELEASE_DATE "2026-12-24")
execute_process(COMMAND date -u -R -d "${QT_RELEASE_DATE}"
  OUTPUT_VARIABLE QT_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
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
configure_file("${qt_pkg_src}/changelog.in" "${qt_pkg_out}/changelog" @ONLY)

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
install(FILES "${qt_pkg_src}/copyright" "${qt_pkg_out}/changelog.gz"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(FILES "${qt_pkg_src}/lintian-overrides" RENAME quarrytale
  DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides")

# ---------------------------------------------------------------------------
# The Debian package: quarrytale_<version>_<arch>.deb

# Font packages for faces the game's text falls back on, beyond Liberation Sans (which
# stands in for the "Arial" the game asks for): CJK and emoji, the same as scripts/setup.sh
# installs. Comma-separated.
set(QUARRYTALE_EXTRA_FONT_PACKAGES "fonts-wqy-microhei, fonts-symbola" CACHE STRING
  "Debian packages of the fallback font faces, comma-separated")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quarrytale")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Quarrytale developers")
set(CPACK_PACKAGE_CONTACT "The Quarrytale developers <quarrytale@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(qt_depends "fonts-liberation2")
if(QUARRYTALE_EXTRA_FONT_PACKAGES)
  string(APPEND qt_depends ", ${QUARRYTALE_EXTRA_FONT_PACKAGES}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${qt_depends}")
# The title bar and frame SDL draws for its window under Wayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "small sandbox game of blocks to mine, place and craft
Quarrytale is a single-player 2D sandbox seen from the side. Each world is a
strip of blocks five hundred wide: grass, dirt, stone, iron ore, trees and
flowers. Walk and jump through it, dig out blocks with the mouse, place them
from the hotbar and craft wood and pickaxes from what you dig up.
.
Every world is kept in the player's own folder, ~/.local/share/quarrytale,
which installing, upgrading or removing this package never touches.")
include(CPack)
