#!/usr/bin/env bash
# lintian finds no error in the package; its other remarks are printed.
source "$(dirname "$0")/common.sh"
pkg_init "$@"
# lintian warns against running as root; as an unprivileged user it says the same otherwise.
run=(lintian --pedantic --display-level '>=info' "$DEB")
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null && runuser -u nobody -- true 2>/dev/null; then
    cp "$DEB" "$PKG_TMP/" && chmod 755 "$PKG_TMP" && chmod 644 "$PKG_TMP/$(basename "$DEB")"
    run=(runuser -u nobody -- env HOME="$PKG_TMP" lintian --pedantic --display-level '>=info' "$PKG_TMP/$(basename "$DEB")")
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
