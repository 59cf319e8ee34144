# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the package tests: the package's path, unpacking it into scratch roots, and one
# way to fail.
#   source common.sh; pkg_init DEB   (sets DEB and PKG_TMP, removed at exit)
source "$(dirname "${BASH_SOURCE[0]}")/../text.sh"

pkg_log() { printf '[%s] %s\n' "$(basename "$0" .sh)" "$*"; }
pkg_fail() {
    echo "FAIL [$(basename "$0" .sh)]: $*"
    exit 1
}

# pkg_need_deb DEB: the package must have been built (scripts/package.sh builds it).
pkg_need_deb() {
    [ -f "$1" ] || pkg_fail "no package at $1: build it first with scripts/package.sh"
    DEB=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
}

pkg_init() {
    set -Eeuo pipefail
    [ $# -ge 1 ] || { echo "usage: $(basename "$0") DEB ..." >&2; exit 2; }
    pkg_need_deb "$1"
    PKG_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quarrytale-package.XXXXXX")
    trap 'rm -rf "$PKG_TMP"' EXIT
}

# pkg_unpack DEST: the package's files under DEST, as dpkg would install them under /.
pkg_unpack() {
    mkdir -p "$1"
    dpkg -x "$DEB" "$1" || pkg_fail "dpkg -x could not unpack $DEB"
}

# pkg_one_line FILE WHAT: FILE holds exactly one line, ended by a newline.
pkg_one_line() {
    text_is_one_line "$1" || pkg_fail "$2: stderr should be exactly one line, it is: $(text_shown "$1")"
}
