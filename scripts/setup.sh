#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the game, its tests and its tools need, when any is missing.
# Safe to run again: it only calls apt-get when something is not installed yet, as root or
# through sudo.
#   scripts/setup.sh            build and play the game (scripts/play.sh)
#   scripts/setup.sh --package  build the Debian package (scripts/package.sh)
#   scripts/setup.sh --test     everything the test command needs (scripts/test.sh)
#
# debian/control is the one list of what building needs: its Build-Depends are installed with
# `apt-get build-dep` on this folder. Those marked <!nocheck> (GoogleTest) are left out unless
# the tests are built (--test, --package), and those marked <pkg.quarrytale.bench> (Google
# Benchmark, the DAMAGE extension) come with --test alone. What the game needs to run from the
# checkout is the package's own Depends and Recommends there (the fonts, the title bar under
# Wayland). Below are only the tools that are no part of building the game: they run the tests
# and check the package.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
# Every preset puts ccache in front of the compilers (CMakePresets.json); dpkg-dev reads
# debian/control (dpkg-checkbuilddeps) and builds the package.
tools=(ccache dpkg-dev)
case "$mode" in
--test)
  profiles=pkg.quarrytale.bench
  # The formatting check; the real game under X (Xvfb with the core fonts SDL's message box
  # draws with, xdotool, xprop and xwininfo, xset, ImageMagick for the screenshots), under a
  # real window manager (openbox, driven through wmctrl) and as a Wayland client of Weston; the
  # fuzzer (clang with libFuzzer and the sanitizers' runtime); the package's checks.
  tools+=(clang-format xvfb xfonts-base xdotool x11-utils x11-xserver-utils imagemagick python3
    openbox wmctrl weston clang-14 libclang-rt-14-dev
    lintian desktop-file-utils appstream man-db)
  ;;
--package) profiles="" ;;
"") profiles=nocheck ;;
*)
  echo "usage: scripts/setup.sh [--test | --package]" >&2
  exit 2
  ;;
esac
# The binary package's Depends and Recommends, less the ones dpkg fills in (${...}).
runtime=$(sed -n '/^Package: quarrytale$/,/^$/p' debian/control |
  awk '/^[A-Za-z-]+:/ { keep = ($1 == "Depends:" || $1 == "Recommends:"); sub(/^[^:]+:/, "") }
       keep { print }' | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -v '^\${' | grep . || true)
# shellcheck disable=SC2206
tools+=($runtime)

missing=()
for p in "${tools[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
build_deps_met() {
  command -v dpkg-checkbuilddeps >/dev/null &&
    dpkg-checkbuilddeps ${profiles:+-P "$profiles"} debian/control >/dev/null 2>&1
}
if [ ${#missing[@]} -eq 0 ] && build_deps_met; then
  exit 0
fi

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! build_deps_met; then
  echo "Installing the build dependencies of debian/control${profiles:+ (build profiles: $profiles)}"
  "${sudo[@]}" apt-get build-dep -y -qq --no-install-recommends ${profiles:+-P "$profiles"} "$PWD"
fi
