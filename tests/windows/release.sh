#!/usr/bin/env bash
# The release as a Windows user takes it: the zip of scripts/make-windows-release unpacked into a
# copy of the cross-built Harbour, then a program of its own built with that Harbour's hbmk2 and
# the bare name scrfx.hbc, run under Wine; its screen must equal scrfx run --dump of the same calls.
#   release.sh SOURCE_DIR BUILD_DIR HARBOUR_PREFIX WINE_SH NATIVE_SCRFX WORKDIR
set -euo pipefail
src=$1 build=$2 harbour=$3 wine_sh=$4 native=$5 work=$6
rm -rf "$work"
mkdir -p "$work"
zip=$("$src/scripts/make-windows-release" "$build" "$work/scrfx-win64.zip" | tail -n 1)
cp -R "$harbour" "$work/harbour"
(cd "$work/harbour" && unzip -q -o "$zip")
cp "$src/tests/harbour/addon_check.prg" "$work/"
cd "$work"
# Nothing of the build tree: only what the zip put into the Harbour folder.
"$work/harbour/bin/hbmk2" -q0 -gtnul addon_check.prg scrfx.hbc -oaddon_check
"$wine_sh" ./addon_check.exe "$work/program.dump" </dev/null | tr -d '\r' >program.out
"$native" run "$src/tests/harbour/addon_check.sx" --quiet --dump script.dump </dev/null >script.out
cmp program.out script.out
cmp program.dump script.dump
echo "ok a program built against the unpacked release draws what scrfx run draws, and prints: $(cat program.out)"
