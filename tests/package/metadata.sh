#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package's own files as Debian's tools read them: the menu entry (desktop-file-validate),
# the software centre's metadata (appstreamcli validate), the manual page (man --warnings);
# one version in the package, the metadata's release and the manual page; one licence in the
# copyright file and the metadata; the file name quarrytale_<version>_<arch>.deb; the
# dependencies dpkg lists, and the fonts the game can do without only recommended.
source "$(dirname "$0")/common.sh"
pkg_init "$@"
root=$PKG_TMP/root
pkg_unpack "$root"

desktop=$root/usr/share/applications/quarrytale.desktop
[ -f "$desktop" ] || pkg_fail "no menu entry at /usr/share/applications/quarrytale.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || pkg_fail "desktop-file-validate: $out"
[ -z "$out" ] || pkg_fail "desktop-file-validate has remarks: $out"
for want in Type=Application Name=Quarrytale Exec=quarrytale Icon=quarrytale Terminal=false; do
    grep -qx "$want" "$desktop" || pkg_fail "the menu entry has no line $want"
done
grep -Eq '^Categories=(.*;)?Game;' "$desktop" || pkg_fail "the menu entry's Categories do not include Game"
grep -q '^Comment=.' "$desktop" || pkg_fail "the menu entry has no Comment"
# Exec and Icon must find what the package installs.
[ -x "$root/usr/bin/quarrytale" ] || pkg_fail "Exec=quarrytale, but no /usr/bin/quarrytale"
for size in 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/quarrytale.png
    [ -f "$icon" ] || pkg_fail "no ${size}x${size} icon in the hicolor theme"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || pkg_fail "the ${size}x${size} icon is $(identify -format '%wx%h' "$icon")"
done

metainfo=$(find "$root/usr/share/metainfo" -name '*.metainfo.xml')
[ "$(printf '%s\n' "$metainfo" | grep -c .)" = 1 ] || pkg_fail "expected one metainfo file, found: $metainfo"
out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || pkg_fail "appstreamcli validate: $out"
problem=$(python3 - "$metainfo" <<'PY'
import sys
import xml.etree.ElementTree as ET
c = ET.parse(sys.argv[1]).getroot()
need = {"summary": c.find("summary"), "description": c.find("description"),
        "content_rating": c.find("content_rating"), "release": c.find("releases/release")}
missing = [k for k, v in need.items() if v is None]
if missing:
    sys.exit("the metainfo has no " + ", ".join(missing))
launch = c.find("launchable")
if launch is None or launch.get("type") != "desktop-id" or launch.text != "quarrytale.desktop":
    sys.exit("the metainfo does not launch quarrytale.desktop")
licences = (c.findtext("project_license"), c.findtext("metadata_license"))
if licences != ("GPL-3.0-or-later", "CC0-1.0"):
    sys.exit(f"the metainfo's (project_license, metadata_license) are {licences}, "
             "expected ('GPL-3.0-or-later', 'CC0-1.0')")
print(need["release"].get("version"))
PY
) || pkg_fail "$problem"
release=$problem

# The copyright file (DEP-5): everything under GPL-3+, the licence's text referred to.
copyright=$root/usr/share/doc/quarrytale/copyright
[ -f "$copyright" ] || pkg_fail "no /usr/share/doc/quarrytale/copyright"
[ "$(sed -n '/^Files: \*$/,/^$/s/^License: //p' "$copyright")" = "GPL-3+" ] ||
    pkg_fail "the copyright file's 'Files: *' stanza is not under GPL-3+: $(grep '^License:' "$copyright" | tr '\n' ' ')"
grep -qF '/usr/share/common-licenses/GPL-3' "$copyright" || pkg_fail "the copyright file does not refer to the GPL's text"

man_page=$root/usr/share/man/man6/quarrytale.6.gz
[ -f "$man_page" ] || pkg_fail "no manual page quarrytale(6)"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null) || pkg_fail "man could not format the page: $warnings"
[ -z "$warnings" ] || pkg_fail "man --warnings: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man_page" 2>/dev/null | col -b)
for want in '.local/share/quarrytale' 'XDG_DATA_HOME' 'worlds/' 'world_items/' 'tar -czf' '--help' '--version' 'DISPLAY'; do
    grep -qF -- "$want" <<<"$text" || pkg_fail "the manual page does not say '$want' (where worlds are kept, how to back them up, the options, the display)"
done
man_version=$(zcat "$man_page" | sed -n 's/^\.TH .*"Quarrytale \([^"]*\)".*/\1/p')

version=$(dpkg-deb -f "$DEB" Version)
arch=$(dpkg-deb -f "$DEB" Architecture)
[ "$(basename "$DEB")" = "quarrytale_${version}_${arch}.deb" ] ||
    pkg_fail "the package file is $(basename "$DEB"), expected quarrytale_${version}_${arch}.deb"
[ "$release" = "$version" ] || pkg_fail "the metainfo's release is $release, the package's version $version"
[ "$man_version" = "$version" ] || pkg_fail "the manual page says version '$man_version', the package $version"

depends=$(dpkg-deb -f "$DEB" Depends)
for want in fonts-liberation2 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libc6; do
    grep -Eq "(^|, )$want( |,|$)" <<<"$depends" || pkg_fail "Depends lacks $want: $depends"
done
# The faces for CJK and emoji, and the title bar under Wayland: the game runs without them, so
# they are recommended, not required.
recommends=$(dpkg-deb -f "$DEB" Recommends)
for want in fonts-wqy-microhei fonts-symbola libdecor-0-plugin-1-cairo; do
    grep -Eq "(^|, )$want( |,|$)" <<<"$recommends" || pkg_fail "Recommends lacks $want: $recommends"
    ! grep -Eq "(^|, )$want( |,|$)" <<<"$depends" || pkg_fail "$want is in Depends: $depends"
done
pkg_log "passed: version $version, Depends: $depends; Recommends: $recommends"
