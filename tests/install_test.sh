#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: the program's data
# files where its lookup finds them from bin/, no empty folders, and a desktop entry that the
# desktop's own validator accepts.
# usage: install_test.sh <build dir>
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
for f in bin/landwright share/landwright/res/camera.bmp share/landwright/res/Textures/ubertexture.dds \
         share/applications/landwright.desktop share/mime/packages/landwright-mpr.xml \
         share/icons/hicolor/32x32/apps/landwright.png; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; fail=1; }
done
empty=$(find "$prefix" -type d -empty)
[ -z "$empty" ] || { echo "empty folders installed:"; echo "$empty"; fail=1; }
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$prefix/share/applications/landwright.desktop" 2>&1) || fail=1
  [ -z "$out" ] || { echo "desktop-file-validate: $out"; fail=1; }
else
  echo "desktop-file-validate is missing (package desktop-file-utils)"; fail=1
fi
exit $fail
