#!/usr/bin/env bash
# The binding installed into a Harbour prefix of its own (a copy of the one the build uses), as a
# user installs it: hbmk2 then finds scrfx.hbc by its bare name, the program's #include
# "scrfx.ch" compiles and its names draw what the numbers draw, hbmk2 names scrfx.hbc for a
# function a program misses and for -find, scrfx.hbx lists exactly the functions the installed
# archive defines, and the place earlier releases installed scrfx.hbc to still works.
# Settings of the build tree's scrfx.hbc other than where things are (a sanitizer's link flags,
# say) are the build's, not the installation's: they come along in a .hbc of their own.
#   found_by_name.sh HARBOUR_PREFIX BUILD_DIR CMAKE NM SCRFX WORKDIR BUILD_HBC
set -euo pipefail
harbour=$1 build=$2 cmake=$3 nm=$4 scrfx=$5 work=$6 build_hbc=$7
rm -rf "$work"
mkdir -p "$work"
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
grep -v -E '^(#|libpaths=|libs=|incpaths=|$)' "$build_hbc" >build_settings.hbc || true
build_settings=()
[ ! -s build_settings.hbc ] || build_settings=("$work/build_settings.hbc")

cp -a "$harbour" prefix
"$cmake" --install "$build" --prefix "$work/prefix" >install.log
hbmk2=$work/prefix/bin/hbmk2
addon=$(dirname "$(find prefix -path '*/addons/scrfx/scrfx.hbc')")
[ -n "$addon" ] || fail "no addons/scrfx/scrfx.hbc installed under the prefix"
for f in scrfx.hbc scrfx.hbx scrfx.ch; do [ -f "$addon/$f" ] || fail "$addon/$f is not installed"; done

# The same screen written with the names of scrfx.ch and as a script with the plain values.
cat >names.prg <<'EOF'
#include "scrfx.ch"
#include "hbgtinfo.ch"
PROCEDURE Main( cDump )
   SetMode( 25, 80 )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   ATT( 0, 0, 24, 79, 0x17, Chr( 176 ) )
   BXX( 2, 3, 6, 20, 0x1F, SCRFX_SHADOW_LOWER_RIGHT, SCRFX_SHADOW_ATTR_DEFAULT, SCRFX_FRAME_DOUBLE )
   BXX( 2, 30, 6, 47, 0x2F, SCRFX_SHADOW_LOWER_LEFT, 0x08, SCRFX_FRAME_SINGLE_DOUBLE )
   BXX( 10, 3, 14, 20, 0x4F, SCRFX_SHADOW_UPPER_LEFT, 0x08, SCRFX_FRAME_DOUBLE_SINGLE )
   XBXX( 10, 30, 14, 47, 0x70, SCRFX_SHADOW_UPPER_RIGHT, 0x08, SCRFX_FRAME_DEFAULT, 0 )
   BXX( 18, 3, 20, 20, 0x30, SCRFX_SHADOW_NONE, 0x08, SCRFX_FRAME_SINGLE )
   IF PRNT( 22, 3, "mode", 0x1E ) == SCRFX_MODE_COLOUR .AND. SCRFX_MODE_MONO == 7
      PRNT( 22, 8, "colour", 0x1E )
   ENDIF
   hb_MemoWrit( cDump, SaveScreen( 0, 0, 24, 79 ) )
   RETURN
EOF
cat >names.script <<'EOF'
ATT(0, 0, 24, 79, 0x17, "░")
BXX(2, 3, 6, 20, 0x1F, 3, -1, "╔═╗║╝═╚║ ")
BXX(2, 30, 6, 47, 0x2F, 1, 0x08, "╓─╖║╜─╙║ ")
BXX(10, 3, 14, 20, 0x4F, 7, 0x08, "╒═╕│╛═╘│ ")
XBXX(10, 30, 14, 47, 0x70, 9, 0x08, "┌─┐│┘─└│ ", 0)
BXX(18, 3, 20, 20, 0x30, 0, 0x08, "┌─┐│┘─└│ ")
PRNT(22, 3, "mode", 0x1E)
PRNT(22, 8, "colour", 0x1E)
EOF
"$hbmk2" -q0 -gtnul names.prg scrfx.hbc "${build_settings[@]}" >build.log 2>&1 || { cat build.log; fail "hbmk2 names.prg scrfx.hbc (the bare name) did not build"; }
[ ! -s build.log ] || { cat build.log; fail "hbmk2 names.prg scrfx.hbc printed warnings"; }
SCRFX_STEP_NS=0 ./names names.dump </dev/null
"$scrfx" run names.script --quiet --dump script.dump </dev/null
cmp names.dump script.dump || fail "the names of scrfx.ch do not draw what their values draw"
echo "ok: hbmk2 names.prg scrfx.hbc builds by the bare name, and scrfx.ch's names draw as their values"

# A program that misses the binding: the link fails and hbmk2's hint names scrfx.hbc.
printf 'PROCEDURE Main()\n   XBXX( 2, 2, 8, 30, 0x1F, 3, -1, "", 0 )\n   RETURN\n' >missing.prg
if "$hbmk2" -q0 -gtnul missing.prg "${build_settings[@]}" >missing.log 2>&1; then fail "missing.prg linked without scrfx.hbc"; fi
hint=$(tr -s ' \n' '  ' <missing.log)
grep -q "Hint: .*'scrfx.hbc' for missing function(s): XBXX()" <<<"$hint" \
  || { cat missing.log; fail "hbmk2's hint for a missing XBXX() does not name scrfx.hbc"; }
echo "ok: hbmk2's hint for a missing XBXX() names scrfx.hbc"

found=$("$hbmk2" -find xbxx)
grep -q '^scrfx.hbc ' <<<"$found" && grep -q '^   XBXX()$' <<<"$found" \
  || { printf '%s\n' "$found"; fail "hbmk2 -find xbxx does not name scrfx.hbc with XBXX()"; }
echo "ok: hbmk2 -find xbxx names scrfx.hbc"

# scrfx.hbx lists every function the installed archive defines, and nothing else.
archive=$(find prefix -name 'libscrfx_harbour.a' | head -n 1)
[ -n "$archive" ] || fail "no libscrfx_harbour.a installed"
"$nm" -g --defined-only "$archive" | sed -n 's/.* HB_FUN_\([A-Z0-9_]*\)$/\1/p' | sort -u >defined.txt
sed -n 's/^DYNAMIC \([A-Z0-9_]*\)$/\1/p' "$addon/scrfx.hbx" | sort -u >listed.txt
diff listed.txt defined.txt >/dev/null || { diff listed.txt defined.txt; fail "scrfx.hbx (<) differs from the archive's HB_FUN_ symbols (>)"; }
echo "ok: scrfx.hbx lists the $(wc -l <listed.txt) functions the archive defines"

# Calls by name alone, every function linked through scrfx.hbx instead of REQUEST lines.
cat >byname.prg <<'EOF'
#define __HBEXTERN__SCRFX__REQUEST
#include "scrfx.hbx"
PROCEDURE Main()
   LOCAL cName
   FOR EACH cName IN { "TAKEOUT", "BIGELEM", "XBXX" }
      IF ! hb_IsFunction( cName )
         OutStd( cName + " is not linked" + hb_eol() )
         ErrorLevel( 1 )
      ENDIF
   NEXT
   OutStd( hb_ExecFromArray( "TAKEOUT", { "a;b;c", ";", 2 } ) + hb_eol() )
   RETURN
EOF
"$hbmk2" -q0 -gtnul byname.prg scrfx.hbc "${build_settings[@]}" >byname.log 2>&1 || { cat byname.log; fail "byname.prg did not build"; }
[ "$(./byname </dev/null)" = "b" ] || fail "a call by name did not reach TAKEOUT through scrfx.hbx"
echo "ok: #include \"scrfx.hbx\" with __HBEXTERN__SCRFX__REQUEST links every function for calls by name"

# The earlier place, by its full path, with the header as well.
old=$(find prefix -path '*/share/scrfx/harbour/scrfx.hbc')
[ -n "$old" ] || fail "no share/scrfx/harbour/scrfx.hbc installed"
"$hbmk2" -q0 -gtnul names.prg "$old" "${build_settings[@]}" -onames_old >old.log 2>&1 || { cat old.log; fail "hbmk2 with $old did not build"; }
SCRFX_STEP_NS=0 ./names_old names_old.dump </dev/null
cmp names_old.dump script.dump || fail "the program built with $old draws another screen"
echo "ok: $old still works"
