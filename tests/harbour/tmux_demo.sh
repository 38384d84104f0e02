#!/usr/bin/env bash
# examples/harbour/demo.prg under GTTRM in a detached 80x25 tmux pane: it must animate (the
# dialog that XBXX opens and IMBOX closes again passes through the terminal), keep its final
# screen until a key, and then give the shell back with the cursor showing.
#   tmux_demo.sh DEMO
set -uo pipefail
demo=$1
tmux_tag=harbour
source "$(dirname "$0")/../support/tmux_pane.sh"

tm new-session -d -s t -x 80 -y 25 "env PS1='$ ' TERM=xterm-256color LANG=C.UTF-8 bash --norc --noprofile" ||
  fail "tmux did not start"
tm set-option -t t status off >/dev/null
wait_for_text '$'

stream_start
# 20 us a step: the dialog stands some 120 ms, the whole demo well under two seconds.
tm send-keys -t t "clear; SCRFX_STEP_NS=20000 '$demo'; echo rc=\$?" Enter
wait_for_text "How this screen was drawn"
wait_for_text "4 sales    posted"
for text in "Daily close" "Posting the sales"; do
  wait_for_stream "$text" || fail "the animation never sent '$text'"
done
capture=$(tm capture-pane -t t -p)
grep -qF -- "Daily close" <<<"$capture" && fail "the dialog is still on the final screen"
sleep 0.3
tm capture-pane -t t -p | grep -qF "rc=" && fail "the demo ended before a key"
tm send-keys -t t q
wait_for_text "rc=0"
wait_for_state '#{cursor_flag}' 1
tm send-keys -t t "echo back-at-the-shell" Enter
wait_for_text "back-at-the-shell"
stream_stop
echo "ok: demo.prg under GTTRM animated, held its final screen until a key and gave the terminal back"
