#!/usr/bin/env bash
# scrfx.hbp as a Harbour user runs it, with nothing but a copy of Harbour: it builds the library
# and the binding and installs them into that Harbour (lib/<plat>/<comp>, addons/scrfx); then a
# program built with the bare scrfx.hbc draws what scrfx run draws for the same calls.
#   hbp.sh SOURCE_DIR HARBOUR_PREFIX SCRFX WORKDIR [RUNNER...]
# RUNNER runs the program (e.g. tests/windows/wine.sh for a cross Harbour); none runs it as is.
set -euo pipefail
src=$1 harbour=$2 scrfx=$3 work=$4
shift 4
rm -rf "$work"
mkdir -p "$work"
cp -R "$harbour" "$work/harbour"
hbmk2=$work/harbour/bin/hbmk2
# Relative to where it runs: hbmk2 aiming at Windows takes an argument starting with / as an option.
(cd "$src" && "$hbmk2" -q0 bindings/harbour/scrfx.hbp -env:SCRFX_INSTALL=yes)
# The libraries go where Harbour keeps its own (lib/, or lib/<plat>/<comp>/ on Windows).
found=0
for f in libscrfx.a libscrfx_harbour.a scrfx.hbc scrfx.hbx scrfx.ch; do
  [ -n "$(find "$work/harbour/lib" "$work/harbour/addons/scrfx" -name "$f" 2>/dev/null)" ] ||
    { echo "FAIL scrfx.hbp installed no $f"; exit 1; }
  found=$((found + 1))
done
grep -q '^DYNAMIC XBXX$' "$work/harbour/addons/scrfx/scrfx.hbx" || { echo "FAIL scrfx.hbx lists no XBXX"; exit 1; }
cp "$src/tests/harbour/addon_check.prg" "$work/"
cd "$work"
"$hbmk2" -q0 -gtnul addon_check.prg scrfx.hbc -oaddon_check
program=./addon_check
[ -f addon_check.exe ] && program=./addon_check.exe
"$@" "$program" "$work/program.dump" </dev/null | tr -d '\r' >program.out
"$scrfx" run "$src/tests/harbour/addon_check.sx" --quiet --dump script.dump </dev/null >script.out
cmp program.out script.out
cmp program.dump script.dump
echo "ok scrfx.hbp built and installed $found files; a program built with the bare scrfx.hbc draws what scrfx run draws"
