#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# lintian finds no error in the package; its other remarks are printed.
source "$(dirname "$0")/common.sh"
pkg_init "$@"
# lintian warns against running as root, so as root it runs as nobody. nobody may be unable to
# enter this test's folder, the package's folder or any folder above them (a checkout in a home
# only its owner can enter), so it is given a copy of the package in a scratch folder of its
# own under /tmp, and starts there.
run=(lintian --pedantic --display-level '>=info' "$DEB")
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null && runuser -u nobody -- true 2>/dev/null; then
    scratch=$(mktemp -d /tmp/quarrytale-lintian.XXXXXX)
    trap 'rm -rf "$PKG_TMP" "$scratch"' EXIT
    cp "$DEB" "$scratch/"
    chown -R nobody "$scratch"
    copy=$scratch/$(basename "$DEB")
    runuser -u nobody -- test -r "$copy" || pkg_fail "nobody cannot read the copy of the package in $scratch"
    run=(runuser -u nobody -- env HOME="$scratch" lintian --pedantic --display-level '>=info' "$copy")
    cd "$scratch"
fi
rc=0
out=$("${run[@]}" 2>&1) || rc=$?
printf '%s\n' "$out" | sed 's/^/  lintian: /'
errors=$(printf '%s\n' "$out" | grep -E '^E: ' || true)
[ -z "$errors" ] || pkg_fail "lintian reports errors: $errors"
# Without errors lintian's status is 0 (with --show-overrides it would be 2 even then, so the
# one overridden tag, package-section-games-but-contains-no-game, is not shown); any other
# status means it could not check the package.
[ "$rc" = 0 ] || pkg_fail "lintian ended with status $rc without reporting an error"
pkg_log "passed: no errors"
