#!/usr/bin/env bash
# The live view on terminals as they are: colours as the terminal type's entry counts them (and
# NO_COLOR, COLORTERM), and in a locale that is not UTF-8 line graphics through the alternate
# character set where the entry has one, else ASCII; never a byte of UTF-8 there.
#   tmux_terminals.sh SCRFX
set -uo pipefail
scrfx=$(realpath "$1")
tmux_tag=terminals
source "$(dirname "$0")/../support/tmux_pane.sh"

tm new-session -d -s t -x 80 -y 25 "env PS1='$ ' TERM=xterm-256color bash --norc --noprofile" || fail "tmux did not start"
tm set-option -t t status off >/dev/null
wait_for_text '$'

# Runs the demo with the environment $1 until it ends; what it sent is in $work/stream.
demo_in() {
  stream_start
  tm send-keys -t t "clear; env $1 '$scrfx' demo --step-ns 0 --hold 0.3; echo rc=\$?" Enter
  shell_is_back "rc=0"
  stream_stop
}
has() { grep -qaF -- "$1" "$work/stream"; }
has_re() { LC_ALL=C grep -qaE -- "$1" "$work/stream"; }

esc=$'\e'
# 1. Colours by the terminal type: none, 8, 256, and 24-bit where COLORTERM says so.
demo_in "TERM=vt100 COLORTERM="
has_re "$esc\\[[0-9;]*(3[0-7]|4[0-7]|9[0-7])m" && fail "TERM=vt100 got colours"
has "STOCKMASTER" || fail "TERM=vt100 got no picture"
demo_in "TERM=xterm COLORTERM="
has_re "$esc\\[[0-9;]*4[0-7]m" || fail "TERM=xterm got no colours"
has_re "$esc\\[([0-9;]*;)?(9[0-7]|10[0-7]|38;5)" && fail "TERM=xterm, 8 colours, got bright or 256 colours"
has_re "$esc\\[[0-9;]*(^|;)1m|$esc\\[1;" || fail "TERM=xterm showed bright text without bold"
demo_in "TERM=xterm-256color COLORTERM="
has "38;5;" || fail "TERM=xterm-256color did not get the 256-colour palette"
demo_in "TERM=xterm-256color COLORTERM=truecolor"
has "38;2;" || fail "COLORTERM=truecolor did not get 24-bit colours"
demo_in "TERM=xterm-256color COLORTERM=truecolor NO_COLOR=1"
has_re "$esc\\[[0-9;]*(3[0-9]|4[0-9]|9[0-7])(;|m)" && fail "NO_COLOR still got colours"
echo "ok: colours followed the terminal type, COLORTERM and NO_COLOR"

# 2. LANG=C: the alternate set of the entry (xterm's: ESC ( 0), ASCII for the rest.
demo_in "LC_ALL=C TERM=xterm-256color"
LC_ALL=C grep -qaP '[\x80-\xFF]' "$work/stream" && fail "a locale that is not UTF-8 got UTF-8"
has "$esc(0" || fail "the alternate set was not used"
tm send-keys -t t "clear; LC_ALL=C '$scrfx' demo --step-ns 0 --hold 60; echo rc=\$?" Enter
wait_for_text "How this screen was drawn"
# tmux shows a cell of the alternate set by its letter: l q k are ┌ ─ ┐.
capture=$(tm capture-pane -t t -p)
grep -qF "lq Stock on hand qqq" <<<"$capture" || fail "the box's top line is not in the alternate set"
grep -qF "Diskettes 3?\" HD" <<<"$capture" || fail "a character without an ASCII form is not '?'"
tm send-keys -t t q
shell_is_back "rc=0"
echo "ok: LANG=C drew the lines through the alternate set"

# 3. An entry without an alternate set: ASCII.
tm send-keys -t t "clear; LC_ALL=C TERM=sun '$scrfx' demo --step-ns 0 --hold 60; echo rc=\$?" Enter
wait_for_text "How this screen was drawn"
capture=$(tm capture-pane -t t -p)
grep -qF "::+= Stock on hand ====" <<<"$capture" || fail "no ASCII box on a terminal without an alternate set"
grep -qF "::| 1001  Ribbon" <<<"$capture" || fail "no ASCII side of the box"
tm send-keys -t t q
shell_is_back "rc=0"
echo "ok: without an alternate set the lines were ASCII"
