#!/usr/bin/env bash
# The Harbour examples of a document, built with hbmk2 and run as a reader would run them. Every
# ```harbour block is a whole program. Its first line may say how it is built,
#   // NAME.prg: hbmk2 [flags] NAME.prg scrfx.hbc ...
# and the flags (words starting with -) are passed on. A block marked <!-- output --> after it
# must be what the program prints on standard output (built for GTCGI, where ? prints there); a
# block marked <!-- screen [rows A-B] [cols C-D] --> the program's final screen as text (built
# for GTNUL). Trailing blanks are not compared, nor the empty line the first ? prints before its
# value. Keys are waiting, so Inkey( 0 ) returns.
#   doc_examples.sh DOC HBMK2 HBC HELPERS_DIR WORKDIR
set -euo pipefail
doc=$1 hbmk2=$2 hbc=$3 helpers=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# Split the document: ex-N.prg for each program, ex-N.output or ex-N.screen (with ex-N.cut) for
# what follows it.
awk -v dir="$work" '
  /^<!-- output -->$/ { want = "output"; next }
  /^<!-- screen( rows [0-9]+-[0-9]+)?( cols [0-9]+-[0-9]+)? -->$/ {
    want = "screen"; cut = $0; gsub(/<!-- screen ?| ?-->/, "", cut); next }
  /^```harbour$/ { n++; file = dir "/ex-" n ".prg"; printf "" > file; inblock = 1; want = ""; next }
  /^```/ && !inblock && want != "" && n > 0 {
    file = dir "/ex-" n "." want; printf "" > file; inblock = 1
    if (want == "screen") print cut > (dir "/ex-" n ".cut")
    want = ""; next }
  /^```/ && !inblock { skip = !skip; next }
  /^```$/ && inblock { inblock = 0; close(file); next }
  inblock { print > file; next }
  /^[^<]/ { want = "" }
' "$doc"

count=$(find . -maxdepth 1 -name 'ex-*.prg' | wc -l)
[ "$count" -gt 0 ] || { echo "FAIL: $doc has no \`\`\`harbour block" >&2; exit 1; }

# Text as compared: no trailing blanks, a newline at the end; for output no empty first line.
plain() {
  if [ "$1" = output ]; then sed -e 's/[[:space:]]*$//' -e '1{/^$/d}' -e '$a\'
  else sed -e 's/[[:space:]]*$//' -e '$a\'; fi
}

failed=0
for prg in $(ls ex-*.prg | sort -t- -k2 -n); do
  n=${prg#ex-}
  n=${n%.prg}
  first=$(head -n 1 "$prg")
  name=$prg
  flags=()
  if [[ $first =~ ^//\ ([A-Za-z0-9_]+\.prg):\ hbmk2\ (.*)$ ]]; then
    name=${BASH_REMATCH[1]}
    for word in ${BASH_REMATCH[2]}; do
      case $word in -*) flags+=("$word") ;; esac
    done
  fi
  mkdir -p "run-$n"
  cp "$prg" "run-$n/$name"
  gt=-gtnul
  [ -f "ex-$n.output" ] && gt=-gtcgi
  if ! (cd "run-$n" && "$hbmk2" -q0 "$gt" "${flags[@]}" "$name" "$helpers/doc_screen.prg" \
    "$helpers/helpers.c" "$hbc" -oprogram >build.log 2>&1); then
    echo "FAIL: example $n ($name) does not build:" >&2
    cat "run-$n/build.log" >&2
    failed=1
    continue
  fi
  cut=""
  [ -f "ex-$n.cut" ] && cut=$(cat "ex-$n.cut")
  if ! (cd "run-$n" && SCRFX_DOC_SCREEN=screen.txt SCRFX_DOC_CUT="$cut" timeout 30 ./program \
    </dev/null >stdout.txt 2>stderr.txt); then
    echo "FAIL: example $n ($name) exits with an error:" >&2
    cat "run-$n/stdout.txt" "run-$n/stderr.txt" >&2
    failed=1
    continue
  fi
  for kind in output screen; do
    [ -f "ex-$n.$kind" ] || continue
    got=run-$n/stdout.txt
    [ $kind = screen ] && got=run-$n/screen.txt
    if ! diff <(plain $kind <"ex-$n.$kind") <(plain $kind <"$got") >"run-$n/diff.txt"; then
      echo "FAIL: the $kind shown after example $n ($name) is not what it gives (< shown, > given):" >&2
      cat "run-$n/diff.txt" >&2
      failed=1
    fi
  done
  [ $failed -ne 0 ] || echo "ok: example $n ($name)"
done
[ $failed -eq 0 ] || exit 1
echo "ok: the $count Harbour examples of $doc build, run and show what they give"
