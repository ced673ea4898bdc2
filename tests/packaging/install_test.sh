#!/usr/bin/env bash
# Installs the built game into a fresh prefix and plays it from another directory: the installed
# copy must find its own data files and keep its saves in the data dir it is given.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --component game > /dev/null

for f in bin/soulstreet share/soulstreet/assets/Data/Config.json \
    share/soulstreet/assets/Data/Settings.json \
    share/applications/org.soulstreet.SoulStreet.desktop \
    share/metainfo/org.soulstreet.SoulStreet.metainfo.xml \
    share/icons/hicolor/scalable/apps/soulstreet.svg; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
for size in 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/soulstreet.png
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is no PNG"
done
desktop-file-validate "$prefix/share/applications/org.soulstreet.SoulStreet.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.soulstreet.SoulStreet.metainfo.xml" > /dev/null

cd /
"$prefix/bin/soulstreet" --headless --frames 120 --seed 3 --data-dir "$prefix/data" \
  --dump "$prefix/dump.json" 2> "$prefix/log.txt" || fail "the installed game did not run: $(cat "$prefix/log.txt")"
grep -q '"scene"' "$prefix/dump.json" || fail "no dump from the installed game"
[ -f "$prefix/data/prefs.sqlite3" ] || fail "the installed game kept no saves in its data dir"

# It really reads the installed data files: without them it says which file is missing.
rm "$prefix/share/soulstreet/assets/Data/Config.json"
status=0
"$prefix/bin/soulstreet" --headless --frames 10 --data-dir "$prefix/data2" 2> "$prefix/log.txt" || status=$?
[ "$status" = 1 ] || fail "a missing installed Config.json gave status $status, not 1"
grep -q "$prefix/share/soulstreet/assets" "$prefix/log.txt" || fail "the message does not name the installed file: $(cat "$prefix/log.txt")"
echo "the installed game runs from / with its own data"
