#!/usr/bin/env bash
# End to end in a real terminal: scrfx demo in a detached 80x25 tmux pane. The pane must show
# the demo's boxes and text while it runs and the shell again, cursor visible, once it has
# ended: normally, after a key, and after Ctrl-C in the middle of an animation.
#   tmux_demo.sh SCRFX
set -uo pipefail
scrfx=$1
tmux_tag=test
source "$(dirname "$0")/../support/tmux_pane.sh"
source "$(dirname "$0")/../support/wait_asleep.sh"

tm new-session -d -s t -x 80 -y 25 "env PS1='$ ' TERM=xterm-256color bash --norc --noprofile" || fail "tmux did not start"
tm set-option -t t status off >/dev/null
wait_for_text '$'

# 1. Unpaced and without waiting: over at once, but every frame went through the pane.
stream_start
tm send-keys -t t "'$scrfx' demo --no-wait --step-ns 0; echo rc=\$?" Enter
shell_is_back "rc=0"
stream_stop
# Unchanged cells are not sent again, so look for words, not whole lines.
for text in STOCKMASTER Stock Daily BIGELEM Lindqvist "╔" "═" "╝" "┌" "░"; do
  grep -qF -- "$text" "$work/stream" || fail "the demo never sent '$text'"
done
echo "ok: demo --no-wait --step-ns 0 drew the screen and gave the shell back"

# 2. Waiting for a key: the final screen stays, with the cursor hidden, until a key.
tm send-keys -t t "clear; '$scrfx' demo --step-ns 0; echo rc=\$?" Enter
wait_for_text "How this screen was drawn"
wait_for_state '#{alternate_on}' 1
wait_for_state '#{cursor_flag}' 0
capture=$(tm capture-pane -t t -p)
for text in " STOCKMASTER 2.1 " "╔═ Stock on hand ═" "│ 10342 Lindqvist 212.85 │" "4 sales    posted √" \
            "╒═ Reorder list ═" "BIGELEM longest name: 24" "└─────"; do
  grep -qF -- "$text" <<<"$capture" || fail "the final screen lacks '$text'"
done
tm send-keys -t t q
shell_is_back "rc=0"
echo "ok: the final screen stayed until a key, then the shell came back"

# 3. Ctrl-C in the middle of an animation: at 1 ms a step the demo would take minutes.
tm send-keys -t t "clear; '$scrfx' demo --step-ns 1000000; echo rc=\$?" Enter
wait_for_text "Stock on hand"
wait_for_state '#{cursor_flag}' 0
start=$(date +%s)
tm send-keys -t t C-c
shell_is_back "rc=130"
[ $(( $(date +%s) - start )) -le 5 ] || fail "Ctrl-C took more than 5 s to end the demo"
echo "ok: Ctrl-C mid-animation stopped the demo and gave the shell back"

# 4. SIGTERM during the hold (as `timeout` sends it) ends the hold as a key would: the terminal
#    comes back and the line the script printed is shown, not lost with the picture.
printf '? "printed by the script"\nBXX(5, 10, 15, 50, 0x1F, 3, 0x08, "")\n' > "$work/term.prg"
tm send-keys -t t "clear; bash -c 'echo \$\$ > $work/pid; exec $scrfx run $work/term.prg --hold 60'; echo rc=\$?" Enter
wait_for_state '#{alternate_on}' 1
wait_for_state '#{cursor_flag}' 0
# In the hold, not before it: a SIGTERM in the script's statements stops the run instead.
wait_asleep "$(cat "$work/pid")" do_sys_poll
kill -TERM "$(cat "$work/pid")"
shell_is_back "rc=0"
tm capture-pane -t t -p | grep -qx "printed by the script" || fail "the script's printed line was lost"
echo "ok: SIGTERM during the hold gave the shell back and kept the script's output"

# 5. A recorder that fails while the live view runs: its message comes after the terminal is
#    given back, where it can be read, not inside the picture that is then taken away.
tm send-keys -t t "clear; '$scrfx' demo --step-ns 0 --frames /dev/full --hold 0.2; echo rc=\$?" Enter
shell_is_back "rc=1"
tm capture-pane -t t -p | grep -qF "scrfx: cannot write frames to /dev/full" || fail "the recorder's error was lost"
echo "ok: a recorder's error is shown after the live view"

# 6. --live where TERM is not set names that, not a terminal of type 'dumb'.
tm send-keys -t t "clear; env -u TERM '$scrfx' demo --live; echo rc=\$?" Enter
wait_for_text "rc=1"
tm capture-pane -t t -p | grep -qF "scrfx: --live needs TERM to name the terminal type; it is not set" ||
  fail "--live without TERM gave an unclear message"
echo "ok: --live without TERM says so"
