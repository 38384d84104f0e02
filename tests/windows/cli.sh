#!/usr/bin/env bash
# The scrfx command as a Windows program under Wine against the Linux one: run with --dump,
# --frames, --text and --quiet gives the same bytes (text lines end in CR LF on Windows), a
# script from standard input is read as its bytes, errors exit as on Linux, and the live view and
# pictures are refused with a word saying this build lacks them.
#   cli.sh WINE_SH SCRFX_EXE NATIVE_SCRFX SOURCE_DIR WORKDIR
set -uo pipefail
wine_sh=$1 exe=$2 native=$3 src=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
cd "$work"
[ -x "$native" ] || { echo "FAIL no Linux scrfx at $native to compare with (build the default preset first)"; exit 1; }
win() { "$wine_sh" "$exe" "$@"; }
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
ok() { echo "ok $*"; }

# Both commands on one script: status, printed lines, screen and pauses.
same_run() {
  local name=$1 script=$2
  shift 2
  win run "$script" "$@" --quiet --dump "$name.win.dump" --frames "$name.win.frames" </dev/null >"$name.win.out" 2>"$name.win.err"
  local wrc=$?
  "$native" run "$script" "$@" --quiet --dump "$name.lin.dump" --frames "$name.lin.frames" </dev/null >"$name.lin.out" 2>"$name.lin.err"
  local lrc=$?
  [ "$wrc" = "$lrc" ] || { fail "$name: exit $wrc on Windows, $lrc on Linux: $(cat "$name.win.err")"; return; }
  tr -d '\r' <"$name.win.out" | cmp -s - "$name.lin.out" || { fail "$name: printed lines differ"; return; }
  cmp -s "$name.win.dump" "$name.lin.dump" || { fail "$name: screens differ"; return; }
  cmp -s "$name.win.frames" "$name.lin.frames" || { fail "$name: pauses differ"; return; }
  ok "$name: status $wrc, lines, screen and $(($(stat -c %s "$name.lin.frames") / 4004)) pauses as on Linux"
}
same_run demo "$src/examples/demo.prg"
same_run demo.mono "$src/examples/demo.prg" --mode 7
for f in "$src"/tests/harbour/cases/*.calls; do
  # The call files are scripts apart from their Harbour-only lines.
  sed -e '/^HB:/d' -e 's/^SX: \{0,1\}//' "$f" >"$(basename "$f" .calls).sx"
  same_run "$(basename "$f" .calls)" "$(basename "$f" .calls).sx"
done
printf 'PRNT(0, 0, "half", 0x1F)\nATT(0, 0, 0, 3, 1/0)\n' >error.prg
same_run runtime-error error.prg

# The built-in demo, which has no live view to choose here: its screen and pauses.
win demo --quiet --dump demo-cmd.win.dump --frames demo-cmd.win.frames </dev/null >demo-cmd.win.out 2>demo-cmd.err
"$native" demo --no-live --quiet --dump demo-cmd.lin.dump --frames demo-cmd.lin.frames </dev/null >/dev/null
if ! cmp -s demo-cmd.win.dump demo-cmd.lin.dump || ! cmp -s demo-cmd.win.frames demo-cmd.lin.frames; then
  fail "the demo command: its screen or pauses differ from Linux's: $(cat demo-cmd.err)"
else ok "the demo command: screen and pauses as on Linux"; fi

# --text: the same page, in CR LF lines.
win run "$src/examples/demo.prg" --text </dev/null >text.win 2>text.err
"$native" run "$src/examples/demo.prg" --text </dev/null >text.lin
if [ "$(grep -c $'\r$' text.win)" != 25 ]; then fail "--text: not 25 lines ending in CR LF"
elif ! tr -d '\r' <text.win | cmp -s - text.lin; then fail "--text: the page differs"
else ok "--text: the page as on Linux, in CR LF lines"; fi

# A script on standard input is its bytes: a CR LF file with a Ctrl-Z byte in a string.
printf 'PRNT(0, 0, "a\032b", 0x1F)\r\n? LEN("x\032y")\r\n' >stdin.prg
win run - --quiet --dump stdin.win.dump <stdin.prg >stdin.win.out 2>stdin.err
"$native" run - --quiet --dump stdin.lin.dump <stdin.prg >stdin.lin.out
if ! cmp -s stdin.win.dump stdin.lin.dump || ! tr -d '\r' <stdin.win.out | cmp -s - stdin.lin.out; then
  fail "a script on standard input is read otherwise than on Linux: $(cat stdin.win.out stdin.err)"
else ok "a script on standard input: every byte read, as on Linux"; fi

# What this build lacks, said as such, with the usage or failure status Linux gives a refusal.
refused() {
  local what=$1 want_rc=$2 want=$3
  shift 3
  win "$@" </dev/null >refused.out 2>refused.err
  local rc=$?
  if [ "$rc" != "$want_rc" ] || ! grep -q "$want" refused.err; then
    fail "$what: exit $rc, said: $(cat refused.err)"
  else ok "$what: refused with '$(head -n 1 refused.err)'"; fi
}
refused "--live" 1 "built without the live view" run "$src/examples/demo.prg" --live
refused "--png" 1 "built without pictures" run "$src/examples/demo.prg" --png p.png
refused "render" 1 "built without pictures" render demo.lin.frames --gif g.gif
refused "a missing file" 1 "cannot read" run no-such-file.prg
refused "an unknown option" 2 "" run "$src/examples/demo.prg" --no-such-option
((failures == 0))
