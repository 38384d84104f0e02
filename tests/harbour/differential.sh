#!/usr/bin/env bash
# Runs every generated case through the Harbour driver and through scrfx run, and compares what
# ? printed, the screen, and the screen at every pause, byte for byte.
#
#   differential.sh DRIVER SCRFX CASEDIR WORKDIR CONFIG
#
# CONFIG: colour (25x80, mode 3), mono (a GT without colour: mode 7), rows24 (a 24-row GT: the
# last row is dropped), large (50x132: the page is the top-left 80x25, the rest stays blank),
# percell (cells written through the GT driver's own function), unrecorded (no pauses recorded,
# so animations at delay 0 are drawn at once; frames are not compared), compatoff (SAVESCREEN in
# the GT's own form, which IMBOX restores as well; the animations case is left out, as it
# restores a saved page into a rectangle of another size, which only the 2-byte form reads).
set -uo pipefail
driver=$1 scrfx=$2 cases=$3 work=$4 config=$5
rm -rf "$work"
mkdir -p "$work"

size=(25 80) how="" mode=() bytes=4000 frames=1 skip=""
case $config in
  colour) ;;
  mono) mode=(--mode 7) ;;
  rows24) size=(24 80) bytes=3840 frames=0 ;;
  large) size=(50 132) ;;
  percell) how=percell ;;
  unrecorded) how=unrecorded frames=0 ;;
  compatoff) how=compatoff skip=animations ;;
  *) echo "differential: unknown configuration $config" >&2; exit 2 ;;
esac

failures=0
fail() { echo "FAIL $case ($config): $*"; failures=$((failures + 1)); }
while read -r case; do
  [ -n "$case" ] || continue
  [ "$case" != "$skip" ] || continue
  "$driver" "$case" "$work" "${size[@]}" $how </dev/null >"$work/$case.stdout" 2>"$work/$case.err"
  status=$?
  if ((status != 0)); then
    # A program that crashes may say nothing (Wine without its debugger): the status tells.
    fail "the Harbour driver exited with status $status: $(tail -c 2000 "$work/$case.err")$(tail -c 500 "$work/$case.stdout")"
    continue
  fi
  if ! "$scrfx" run "$cases/$case.sx" "${mode[@]}" --quiet --dump "$work/$case.ref.dump" \
      --frames "$work/$case.ref.frames" </dev/null >"$work/$case.ref.out" 2>"$work/$case.ref.err"; then
    fail "scrfx run failed: $(cat "$work/$case.ref.err")"
    continue
  fi
  cmp -s "$work/$case.out" "$work/$case.ref.out" || fail "results differ: $(diff "$work/$case.ref.out" "$work/$case.out" | head -n 8)"
  [ "$(stat -c %s "$work/$case.dump")" = "$bytes" ] || fail "SAVESCREEN gave $(stat -c %s "$work/$case.dump") bytes, not $bytes"
  cmp -s -n "$bytes" "$work/$case.dump" "$work/$case.ref.dump" || fail "screens differ: $(cmp -n "$bytes" "$work/$case.dump" "$work/$case.ref.dump")"
  if ((frames)) && ! cmp -s "$work/$case.frames" "$work/$case.ref.frames"; then
    fail "frames differ: $(cmp "$work/$case.frames" "$work/$case.ref.frames" 2>&1) (frame of 4004 bytes)"
  elif [ -f "$work/$case.frames" ] && [ "$(stat -c %s "$work/$case.frames")" != "$(stat -c %s "$work/$case.ref.frames")" ]; then
    fail "the pauses differ in number"
  elif [ -f "$work/$case.frames" ] && ((!frames)) &&
      ! { cmp -l "$work/$case.frames" "$work/$case.ref.frames" || true; } |
        awk -v keep="$bytes" '{ at = ($1 - 1) % 4004 - 4; if (at < keep) { bad = 1; exit } } END { exit bad }'; then
    # Each frame's step count and its first rows must agree; what lies past the GT may not.
    fail "frames differ within the GT's rows"
  fi
  [ "$(cat "$work/$case.outside")" = blank ] || fail "cells beyond the top-left 80x25 were written"
  echo "ok $case ($config)"
done <"$cases/cases.list"
((failures == 0))
