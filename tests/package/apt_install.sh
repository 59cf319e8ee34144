#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On this machine, as root: apt-get installs the package, `quarrytale` (found on PATH) opens
# its window under a private Xvfb and a world made in it is saved in the player's folder;
# removing the package (apt-get remove, then again after a reinstall apt-get purge) takes
# the game away and leaves that folder and its world exactly as they were.
# Skipped (status 77) when not root, or when quarrytale is already installed here.
#   apt_install.sh DEB WM_CLOSE REPO XWATCH
source "$(dirname "$0")/common.sh"
pkg_need_deb "$1"
shift
if [ "$(id -u)" != 0 ]; then
    echo "SKIP [apt_install]: installing the package needs root; run as root to check apt-get install and removal"
    exit 77
fi
if dpkg-query -W -f='${Status}' quarrytale 2>/dev/null | grep -q 'install ok installed'; then
    echo "SKIP [apt_install]: quarrytale is already installed on this machine; this test only removes an install it made"
    exit 77
fi

source "$(dirname "$0")/../window/lib.sh"
qt_init /bin/true "$@"
export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -y -qq -o DPkg::Lock::Timeout=120)
INSTALLED=0
# apt-get reads a package file as its own user, _apt, who may be unable to enter the folders
# above the package (a checkout in a home only its owner can enter): it is given a copy in a
# folder of its own that anyone may read.
APT_DIR=$(mktemp -d /tmp/quarrytale-apt.XXXXXX)
# Whatever happens, the machine is left without the package this test installed.
trap 'apt_rc=$?; [ "$INSTALLED" = 1 ] && "${apt[@]}" purge quarrytale >/dev/null 2>&1; rm -rf "$APT_DIR"; (exit $apt_rc); qt_cleanup' EXIT
cp "$DEB" "$APT_DIR/"
chmod 755 "$APT_DIR"
chmod 644 "$APT_DIR/$(basename "$DEB")"
DEB=$APT_DIR/$(basename "$DEB")

install_package() {
    "${apt[@]}" install "$DEB" >"$QT_TMP/apt.log" 2>&1 ||
        qt_fail "apt-get install $DEB failed: $(tail -n 5 "$QT_TMP/apt.log" | tr '\n' ' ')"
    ! grep -qF unsandboxed "$QT_TMP/apt.log" ||
        qt_fail "apt-get could not read $DEB as its own user: $(grep -F unsandboxed "$QT_TMP/apt.log")"
    INSTALLED=1
}

# remove_package VERB: apt-get VERB quarrytale; the game is gone, the player's folder is not.
remove_package() {
    "${apt[@]}" "$1" quarrytale >"$QT_TMP/apt.log" 2>&1 ||
        qt_fail "apt-get $1 quarrytale failed: $(tail -n 5 "$QT_TMP/apt.log" | tr '\n' ' ')"
    INSTALLED=0
    [ ! -e /usr/bin/quarrytale ] && [ ! -e /usr/share/quarrytale ] ||
        qt_fail "after apt-get $1 the game's files are still there"
    local now
    now=$(cd "$DATA" && find . -path ./assets -prune -o -type f -print0 | sort -z | xargs -0 sha256sum)
    [ "$now" = "$KEPT" ] || qt_fail "after apt-get $1 the player's folder $DATA changed: $(diff <(echo "$KEPT") <(echo "$now") | tr '\n' ' ')"
    qt_log "apt-get $1: the game is gone, $DATA is as it was"
}

install_package
GAME=$(command -v quarrytale) || qt_fail "after apt-get install no quarrytale on PATH ($PATH)"
[ "$GAME" = /usr/bin/quarrytale ] || qt_fail "quarrytale on PATH is $GAME, expected /usr/bin/quarrytale"
export HOME=$QT_TMP/home
mkdir "$HOME"
DATA=$HOME/.local/share/quarrytale
qt_start_xvfb
qt_start_game
qt_wait_window
WORK=$DATA
[ "$(readlink "$DATA/assets")" = /usr/share/quarrytale/assets ] ||
    qt_fail "$DATA/assets links to '$(readlink "$DATA/assets")', not /usr/share/quarrytale/assets"
qt_open_name_field
qt_make_world kept
qt_close
qt_expect_exit 3 "the close request"
[ -s "$DATA/worlds/kept.json" ] && [ -s "$DATA/world_items/kept.json" ] ||
    qt_fail "the world 'kept' was not saved under $DATA"
KEPT=$(cd "$DATA" && find . -path ./assets -prune -o -type f -print0 | sort -z | xargs -0 sha256sum)

remove_package remove
install_package
remove_package purge
qt_log "passed"
