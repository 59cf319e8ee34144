#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building the Debian package needs (debian/control's Build-Depends), then builds
# it as Debian does, with dpkg-buildpackage -us -uc -b from debian/, in a copy of the source
# tree (the files git tracks or would track: nothing built, nothing ignored), so that neither
# the checkout nor the folder above it gets the build's files:
#   build-package/quarrytale_<version>_<arch>.deb   (its path is printed)
# The build's output is in build-package/build.log. DEB_BUILD_OPTIONS passes through (nocheck
# leaves out the logic tests the build runs; parallel=N is set from QUARRYTALE_JOBS, nproc by
# default); with ccache installed the compiles go through it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --package
jobs=${QUARRYTALE_JOBS:-$(nproc)}
version=$(dpkg-parsechangelog -S Version)
out=$PWD/build-package
src=$out/quarrytale-$version
rm -rf "$src" "$out"/quarrytale_*
mkdir -p "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # (A file deleted but not yet committed is left out.)
  git ls-files -z --cached --others --exclude-standard --deduplicate |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$src"
else
  tar --exclude='./build-*' --exclude='./.git' -cf - . | tar -xf - -C "$src"
fi
path=$PATH
if [ -d /usr/lib/ccache ] && command -v ccache >/dev/null; then
  path=/usr/lib/ccache:$PATH
  # debhelper gives the build a HOME of its own, where ccache would keep a cache of its own.
  CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
  export CCACHE_DIR
fi
options="${DEB_BUILD_OPTIONS:-} parallel=$jobs"
(cd "$src" && PATH=$path DEB_BUILD_OPTIONS=${options# } dpkg-buildpackage -us -uc -b) \
  >"$out/build.log" 2>&1 || {
  tail -n 30 "$out/build.log" >&2
  echo "package.sh: dpkg-buildpackage failed; its output is in build-package/build.log" >&2
  exit 1
}
deb=$(ls "$out"/quarrytale_"$version"_*.deb)
echo "$deb"
