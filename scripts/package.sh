#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and checking the Debian package needs, builds the game for release
# and makes the package: build-package/quarrytale_<version>_<arch>.deb (its path is printed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --package
jobs=${QUARRYTALE_JOBS:-$(nproc)}
# Debian's hardening flags (fortified functions, full RELRO, bind now), as its own packages have;
# the preset "package" reads them from these two variables.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
QUARRYTALE_DEB_CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
QUARRYTALE_DEB_LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export QUARRYTALE_DEB_CXXFLAGS QUARRYTALE_DEB_LDFLAGS
source scripts/preset_folder.sh
preset_folder_ready build-package
cmake --preset package >/dev/null
cmake --build --preset package -j"$jobs" >build-package/build.log 2>&1 || {
  tail -n 30 build-package/build.log >&2
  echo "package.sh: the build failed; its output is in build-package/build.log" >&2
  exit 1
}
rm -f build-package/quarrytale_*.deb
(cd build-package && cpack -G DEB >cpack.log 2>&1) || {
  tail -n 30 build-package/cpack.log >&2
  echo "package.sh: cpack failed; its output is in build-package/cpack.log" >&2
  exit 1
}
deb=$(ls build-package/quarrytale_*.deb)
echo "$PWD/$deb"
