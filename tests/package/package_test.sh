#!/usr/bin/env bash
# Usage: package_test.sh BUILD_DIR WORK_DIR SOURCE_DIR
# Makes the Debian package of this build with CPack (the programs stripped,
# the dependencies computed by dpkg-shlibdeps) and checks it as
# scripts/package checks the release's: installed into a temporary root,
# every file is there, every program answers --version, and lintian reports
# no error.
set -euo pipefail
build=$(realpath "$1")
work=$2
source=$(realpath "$3")
command -v cpack >/dev/null || { echo "package_test: cpack is missing: install the Debian package cmake" >&2; exit 1; }
command -v dpkg-shlibdeps >/dev/null ||
  { echo "package_test: dpkg-shlibdeps is missing: install the Debian package dpkg-dev (scripts/setup does)" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; echo "package_test: cpack failed" >&2; exit 1; }
debs=("$work"/tavrin_*_amd64.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || { echo "package_test: cpack made no tavrin_VERSION_amd64.deb" >&2; exit 1; }
"$source/scripts/check-package" "${debs[0]}" "$work/check"
