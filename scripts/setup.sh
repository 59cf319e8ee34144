#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the game, its tests and its tools need, when any is missing.
# Safe to run again: it only calls apt-get when something is not installed yet.
set -euo pipefail

packages=(
  # Every build is configured for Ninja with ccache in front of the compilers (CMakePresets.json).
  build-essential cmake pkg-config ninja-build ccache
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  # Xlib: under X11 the game reads the window manager's state of its window itself. DAMAGE:
  # bench/run.sh counts the frames a window shows (bench/frame_rate.cpp).
  libx11-dev libxdamage-dev
  libfontconfig-dev fonts-liberation2
  # Faces for the characters Liberation Sans lacks: CJK (the smallest outline face) and emoji
  # (outline, as SDL_ttf draws them); the game starts without them, drawing boxes instead.
  fonts-wqy-microhei fonts-symbola
  nlohmann-json3-dev libutf8proc-dev
  # GIO: a deleted world goes to the desktop's trash (g_file_trash), for the file manager to
  # put back.
  libglib2.0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
# xfonts-base: the X core fonts SDL's message box draws with under Xvfb.
# What building and checking the Debian package needs (scripts/package.sh, the package tests);
# CPack sets the files' owners itself, so no fakeroot.
package_tools=(dpkg-dev lintian desktop-file-utils appstream man-db)
case "${1:-}" in
--test)
  packages+=(clang-format xvfb xfonts-base xdotool x11-utils x11-xserver-utils imagemagick clang-14 libclang-rt-14-dev python3)
  # The window under a real window manager (openbox, driven through wmctrl), and as a Wayland
  # client of Weston with the title bar SDL draws through libdecor.
  packages+=(openbox wmctrl weston libdecor-0-plugin-1-cairo)
  packages+=("${package_tools[@]}")
  ;;
--package) packages+=("${package_tools[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
