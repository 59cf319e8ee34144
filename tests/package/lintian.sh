#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# lintian --pedantic finds nothing above info in the package: no error, no warning (the
# remarks it prints are shown). Beside the package, debian/rules' build leaves its .changes
# (the package, its debug symbols and the build's record): then that is what is checked.
source "$(dirname "$0")/common.sh"
pkg_init "$@"
# lintian warns against running as root, so as root it runs as nobody. nobody may be unable to
# enter this test's folder, the package's folder or any folder above them (a checkout in a home
# only its owner can enter), so it is given a copy of the package in a scratch folder of its
# own under /tmp, and starts there.
what=$DEB
changes=${DEB%.deb}.changes
[ -f "$changes" ] && what=$changes
run=(lintian --pedantic --display-level '>=info' "$what")
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null && runuser -u nobody -- true 2>/dev/null; then
    scratch=$(mktemp -d /tmp/quarrytale-lintian.XXXXXX)
    trap 'rm -rf "$PKG_TMP" "$scratch"' EXIT
    if [ "$what" = "$changes" ]; then
        # The .changes names each file it lists; they are copied with it.
        for f in $(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]* [0-9]* [^ ]* [^ ]* //p' "$changes"); do
            cp "$(dirname "$changes")/$f" "$scratch/"
        done
    fi
    cp "$what" "$scratch/"
    chown -R nobody "$scratch"
    copy=$scratch/$(basename "$what")
    runuser -u nobody -- test -r "$copy" || pkg_fail "nobody cannot read the copy of the package in $scratch"
    run=(runuser -u nobody -- env HOME="$scratch" lintian --pedantic --display-level '>=info' "$copy")
    cd "$scratch"
fi
rc=0
out=$("${run[@]}" 2>&1) || rc=$?
printf '%s\n' "$out" | sed 's/^/  lintian: /'
errors=$(printf '%s\n' "$out" | grep -E '^[EW]: ' || true)
[ -z "$errors" ] || pkg_fail "lintian reports errors or warnings: $errors"
# Without errors lintian's status is 0 (with --show-overrides it would be 2 even then, so the
# one overridden tag, package-section-games-but-contains-no-game, is not shown); any other
# status means it could not check the package.
[ "$rc" = 0 ] || pkg_fail "lintian ended with status $rc without reporting an error"
pkg_log "passed: nothing above info in $(basename "$what")"
