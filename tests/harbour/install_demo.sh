#!/usr/bin/env bash
# The installed binding as a Harbour user meets it: the installed examples/harbour/demo.prg built
# with hbmk2 and the installed scrfx.hbc alone; its final screen must equal the script demo's.
#   install_demo.sh HBMK2 PREFIX DATADIR DOCDIR SCRFX WORKDIR
set -euo pipefail
hbmk2=$1 prefix=$2 datadir=$3 docdir=$4 scrfx=$5 work=$6
rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$hbmk2" -q0 -gtnul "$prefix/$docdir/examples/harbour/demo.prg" "$prefix/$datadir/scrfx/harbour/scrfx.hbc" -o"$work/demo"
SCRFX_STEP_NS=0 ./demo "$work/demo.dump" </dev/null
"$scrfx" run "$prefix/$docdir/examples/demo.prg" --quiet --dump "$work/script.dump" </dev/null
cmp "$work/demo.dump" "$work/script.dump"
echo "ok: the installed demo.prg, built with the installed scrfx.hbc, draws the demo screen"
