#!/usr/bin/env bash
# scrfx play in a real terminal (tmux): it plays, pauses, steps, changes speed, jumps to the ends,
# gives the terminal back whole on q and on Ctrl-C while paused, and ends when its terminal closes.
#   tmux_play.sh SCRFX
set -uo pipefail
scrfx=$(realpath "$1")
tmux_tag=play
source "$(dirname "$0")/../support/tmux_pane.sh"

"$scrfx" demo --no-live --quiet --frames "$work/demo.frames" || fail "no recording to play"
count=$(( $(stat -c %s "$work/demo.frames") / 4004 ))

tm new-session -d -s t -x 100 -y 30 "env PS1='$ ' TERM=xterm-256color bash --norc --noprofile" || fail "tmux did not start"
tm set-option -t t status off >/dev/null
tm set-option -t t -g allow-rename off >/dev/null
wait_for_text '$'

status() { tm capture-pane -t t -p | grep -o 'pause [0-9]* of [0-9]*, [0-9]* steps, speed [0-9/]*, [a-z ]*' | head -n 1; }
pause_no() { status | sed -E 's/pause ([0-9]+) of.*/\1/'; }

# 1. Playing, with the status on the line under the picture (a window taller than 25 rows) and
#    in the title; at 2 ms a step the demo takes half a minute.
tm send-keys -t t "clear; '$scrfx' play '$work/demo.frames' --step-ns 2000000; echo rc=\$?" Enter
wait_for_text "playing"
wait_for_state '#{alternate_on}' 1
wait_for_text "STOCKMASTER"
row=$(tm capture-pane -t t -p | grep -n "playing" | cut -d: -f1)
[ "$row" = 28 ] || fail "the status is on row $row, not under the picture"
title=$(tm display-message -t t -p '#{pane_title}')
[[ "$title" == *"demo.frames: pause "*" of $count, "* ]] || fail "the title '$title' does not show the pause"
echo "ok: play shows the recording with its status under the picture and in the title"

# 2. Space pauses; the pause then stays; Right and Left step one.
tm send-keys -t t Space
wait_for_text ", paused"
n=$(pause_no)
sleep 0.5
[ "$(pause_no)" = "$n" ] || fail "the pause moved on while paused"
tm send-keys -t t Right
tm send-keys -t t Right
wait_for_text "pause $((n + 2)) of $count"
tm send-keys -t t Left
wait_for_text "pause $((n + 1)) of $count"
echo "ok: space paused at pause $n, the arrows stepped one pause each"

# 3. + and - double and halve the speed.
tm send-keys -t t +
wait_for_text "speed 2,"
tm send-keys -t t - -
wait_for_text "speed 1/2,"
echo "ok: + and - changed the speed"

# 4. End and Home.
tm send-keys -t t End
wait_for_text "pause $count of $count"
wait_for_text "How this screen was drawn"
tm send-keys -t t Home
wait_for_text "pause 1 of $count"
echo "ok: End and Home went to the last and the first pause"

# 5. q gives the terminal back as the live view does: main screen, cursor, modes.
tm send-keys -t t q
shell_is_back "rc=0"
modes_are_back "the terminal modes were left as"
echo "ok: q gave the terminal back"

# 6. Ctrl-C while paused: the terminal back, exit 130.
tm send-keys -t t "clear; '$scrfx' play '$work/demo.frames' --step-ns 2000000; echo rc=\$?" Enter
wait_for_text "playing"
tm send-keys -t t Space
wait_for_text ", paused"
tm send-keys -t t C-c
shell_is_back "rc=130"
echo "ok: Ctrl-C while paused ended play with 130"

# 7. A window that shrinks while playing: the top-left part, with the note, not wrapped text.
tm send-keys -t t "clear; '$scrfx' play '$work/demo.frames' --step-ns 2000000; echo rc=\$?" Enter
wait_for_text "playing"
tm resize-window -t t -x 60 -y 20 2>/dev/null || tm resize-pane -t t -x 60 -y 20
wait_for_text "80×25 screen in a 60×20 window"
[ "$(tm capture-pane -t t -p | sed -n 1p | cut -c1-17)" = " STOCKMASTER 2.1 " ] || fail "the first row is not the page's"
tm send-keys -t t q
shell_is_back "rc=0"
echo "ok: in a smaller window play showed the top-left part with the note"

# 8. The terminal closed while playing (the window killed): play ends rather than playing on.
tm new-window -d -t t -n closing "bash -c 'echo \$\$ > $work/pid; exec $scrfx play $work/demo.frames --step-ns 2000000'"
for _ in $(seq 50); do [ -s "$work/pid" ] && break; sleep 0.1; done
pid=$(cat "$work/pid")
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "play did not start in the second window"
tm kill-window -t t:closing
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "play went on after its terminal was closed"; }
echo "ok: play ended when its terminal was closed"
