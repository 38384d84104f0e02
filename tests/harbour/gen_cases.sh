#!/usr/bin/env bash
# Turns call files, written once, into a scrfx script each and one Harbour source holding them
# all, so that both runs make the same calls.
#
#   gen_cases.sh OUTDIR FILE...
#
# A call file is a scrfx script whose lines also read as Harbour: calls, := assignments, `?`
# lines, comments. A line starting with "HB:" is Harbour's alone, one starting with "SX:" the
# script's alone: the two spell one value (a hash, a code block, a 64-bit integer) each in their
# own way. Text is UTF-8, as in scripts; the Harbour side gets it in code page 437, the bytes a
# ported DOS program holds.
# Writes OUTDIR/NAME.sx per file, OUTDIR/cases.prg (CASE_NAME procedures and RunCase(cName))
# and OUTDIR/cases.list.
set -euo pipefail
out=$1
shift
mkdir -p "$out"
prg=$out/cases.prg.new
list=$out/cases.list.new
: >"$prg"
: >"$list"
dispatch=""
for file in "$@"; do
  name=$(basename "$file")
  name=${name%.*}
  echo "$name" >>"$list"
  # The script: its own lines and the shared ones.
  sed -e '/^HB:/d' -e 's/^SX: \{0,1\}//' "$file" >"$out/$name.sx"
  # Harbour: its own lines and the shared ones, comments dropped, `?` printing through Out().
  body=$(sed -e '/^SX:/d' -e 's/^HB: \{0,1\}//' -e '/^[[:space:]]*\*/d' -e '/^[[:space:]]*\/\//d' \
             -e 's/^\([[:space:]]*\)?[[:space:]]\(.*\)$/\1Out( \2 )/' "$file")
  vars=$(printf '%s\n' "$body" | sed -n 's/^[[:space:]]*\([A-Za-z_][A-Za-z0-9_]*\)[[:space:]]*:=.*/\1/p' | sort -fu | paste -sd, -)
  {
    echo "STATIC PROCEDURE Case_$name()"
    [ -n "$vars" ] && echo "   LOCAL $vars"
    printf '%s\n' "$body" | iconv -f UTF-8 -t CP437
    echo "   RETURN"
    echo
  } >>"$prg"
  dispatch+="   CASE cName == \"$name\" ; Case_$name()"$'\n'
done
{
  echo "FUNCTION RunCase( cName )"
  echo "   DO CASE"
  printf '%s' "$dispatch"
  echo "   OTHERWISE ; RETURN .F."
  echo "   ENDCASE"
  echo "   RETURN .T."
} >>"$prg"
mv "$prg" "$out/cases.prg"
mv "$list" "$out/cases.list"
