#!/usr/bin/env bash
# Packs the built game as a Debian package and checks what it brings and what it asks for.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" > "$out/cpack.log") || fail "cpack failed: $(cat "$out/cpack.log")"
deb=$(ls "$out"/soulstreet_*.deb) || fail "no package was written"
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 \
    libcurl4 libicu fonts-bebas-neue fonts-lato fonts-dejavu-core; do
  grep -q "$lib" <<< "$depends" || fail "the package does not depend on $lib: $depends"
done
files=$(dpkg-deb --contents "$deb")
# Under whatever prefix the build was configured with (/usr for ./run package).
for f in bin/soulstreet share/soulstreet/assets/Data/Config.json \
    share/applications/org.soulstreet.SoulStreet.desktop \
    share/icons/hicolor/256x256/apps/soulstreet.png; do
  grep -q "/$f\$" <<< "$files" || fail "the package lacks $f"
done
echo "Depends: $depends"
