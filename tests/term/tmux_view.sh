#!/usr/bin/env bash
# The live view in a real terminal (tmux) where a run does not simply end: a runtime error, a
# key wait without a terminal on standard input, a window too small or larger than the page,
# signals in the last statement and while the terminal is being given back.
#   tmux_view.sh SCRFX
set -uo pipefail
scrfx=$(realpath "$1")
tmux_tag=view
source "$(dirname "$0")/../support/tmux_pane.sh"
source "$(dirname "$0")/../support/wait_asleep.sh"

# Runs a command line in the pane after clearing it; the pid of scrfx lands in $work/pid.
run_in_pane() {
  rm -f "$work/pid"
  tm send-keys -t t "clear; bash -c 'echo \$\$ > $work/pid; exec $1'; echo rc=\$?" Enter
  for _ in $(seq 150); do [ -s "$work/pid" ] && return 0; sleep 0.1; done
  fail "the command did not start"
}

tm new-session -d -s t -x 100 -y 30 "env PS1='$ ' TERM=xterm-256color bash --norc --noprofile" || fail "tmux did not start"
tm set-option -t t status off >/dev/null
tm set-option -t t -g allow-rename off >/dev/null
wait_for_text '$'
printf '\033]2;the shell title\033\\' > "$(tm display-message -t t -p '#{pane_tty}')"
wait_for_state '#{pane_title}' 'the shell title'

# 1. A runtime error keeps the screen as it stood: held until a key, with a hint under the
#    picture and in the title; the error comes after, with the script's printed line.
cat > "$work/error.prg" <<'PRG'
? "printed before the error"
BXX(5, 10, 15, 50, 0x1F, 3, 0x08, "")
PRNT(10, 15, "drawn before the error", 0x1E)
? x
PRG
run_in_pane "$scrfx run $work/error.prg --step-ns 0"
wait_for_text "drawn before the error"
wait_for_state '#{alternate_on}' 1
wait_for_text "stopped at an error, told after this screen; any key ends"
# 100x30: the picture fills rows 3 to 27, the hint is on row 28 (1-based).
row=$(tm capture-pane -t t -p | grep -n "any key ends" | cut -d: -f1)
[ "$row" = 28 ] || fail "the hint is on row $row, not under the picture"
wait_for_state '#{pane_title}' "scrfx — $work/error.prg — stopped at an error, told after this screen; any key ends"
sleep 0.5
[ "$(tm display-message -t t -p '#{alternate_on}')" = 1 ] || fail "the screen at the error was not held"
tm send-keys -t t q
shell_is_back "rc=1"
capture=$(tm capture-pane -t t -p)
grep -qx "printed before the error" <<<"$capture" || fail "the printed line was lost"
grep -qF "error.prg:4:3: error: variable 'x' is used before it is assigned" <<<"$capture" || fail "no error message"
wait_for_state '#{pane_title}' 'the shell title'
echo "ok: a runtime error held its screen with a hint, then told the error; the title came back"

# 2. Standard input not a terminal: the key wait reads the terminal, not the end of /dev/null.
printf 'PRNT(12, 30, "waiting for a key", 0x70)\n' > "$work/wait.prg"
run_in_pane "$scrfx run $work/wait.prg < /dev/null"
wait_for_text "waiting for a key"
wait_for_text "any key ends"
sleep 1
[ "$(tm display-message -t t -p '#{alternate_on}')" = 1 ] || fail "with stdin from /dev/null the screen was not held"
tm send-keys -t t x
shell_is_back "rc=0"
echo "ok: with standard input from /dev/null a key on the terminal ended the final screen"

# 3. Interrupted in the last statement, in the live view: 130, naming it.
printf 'IMBOX(0, 0, 24, 79, SAVESCREEN(0, 0, 24, 79), 32767)\n' > "$work/last.prg"
run_in_pane "$scrfx run $work/last.prg --step-ns 1000000"
wait_for_state '#{alternate_on}' 1
wait_asleep "$(cat "$work/pid")" hrtimer_nanosleep  # the IMBOX waits its steps
tm send-keys -t t C-c
shell_is_back "rc=130"
tm capture-pane -t t -p | grep -qF "last.prg:1:1: error: interrupted" || fail "the interrupt did not name the statement"
echo "ok: Ctrl-C in the last statement exits 130 and names it"

# 4. SIGHUP in the live view stops the run and keeps the printed line.
printf '? "held line"\nIMBOX(0, 0, 24, 79, SAVESCREEN(0, 0, 24, 79), 32767)\n' > "$work/hup.prg"
run_in_pane "$scrfx run $work/hup.prg --step-ns 1000000"
wait_for_state '#{alternate_on}' 1
wait_asleep "$(cat "$work/pid")" hrtimer_nanosleep  # the line is printed, the IMBOX waits
kill -HUP "$(cat "$work/pid")"
shell_is_back "rc=129"
tm capture-pane -t t -p | grep -qx "held line" || fail "SIGHUP lost the held line"
echo "ok: SIGHUP in the live view kept the printed line"

# 5. A second signal while the terminal is being given back (held up by Ctrl-S): the terminal
#    still comes back whole once output flows again.
#    The second comes once the first has been taken and the restore is held up writing to the
#    terminal, and output flows once the second has been taken: two sent while the program
#    waits its turn to run would arrive as one, and one taken after the flow too late.
run_in_pane "$scrfx run $work/wait.prg --hold 60"
wait_for_text "waiting for a key"
tm send-keys -t t C-s
sleep 0.5
kill -TERM "$(cat "$work/pid")"
wait_asleep "$(cat "$work/pid")" wait_woken
kill -TERM "$(cat "$work/pid")" 2>/dev/null
wait_taken "$(cat "$work/pid")"
sleep 0.3
tm send-keys -t t C-q
shell_is_back "rc=143"
modes_are_back "the terminal modes were left as"
echo "ok: a second SIGTERM during a held-up restore left the terminal whole"

# 6. The temporary file that holds the printed lines fills up (here a file size limit stands for a
#    full /tmp, and its SIGXFSZ is left as the shell has it): the message says how many lines were
#    lost and why, not that the terminal failed.
{
  echo 's := REPLICATE("x", 9999)'
  for k in $(seq 300); do echo "? s"; done
} > "$work/big.prg"
printf '#!/usr/bin/env bash\nulimit -f 1024\nexec "$@"\n' > "$work/limited"
run_in_pane "bash $work/limited $scrfx run $work/big.prg --no-wait"
shell_is_back "rc=1"
tm capture-pane -t t -p -J | grep -qE "^scrfx: [0-9]+ of the 300 lines the script printed were lost: .*\(File too large\)$" ||
  fail "no message naming the lost lines and the reason"
echo "ok: a full temporary file lost lines and said how many and why"

# 6b. Signals whose default ends the process: the terminal is given back first, modes and all,
#     and the shell sees the signal in the exit status.
for sig in USR1 ALRM; do
  run_in_pane "$scrfx run $work/hup.prg --step-ns 1000000"
  wait_for_state '#{alternate_on}' 1
  wait_asleep "$(cat "$work/pid")" hrtimer_nanosleep
  kill -s "$sig" "$(cat "$work/pid")"
  shell_is_back "rc=$((128 + $(kill -l "$sig")))"
  modes_are_back "SIG$sig left the terminal modes as"
done
echo "ok: SIGUSR1 and SIGALRM gave the terminal back before they ended the run"

# 7. A window smaller than the page: the live view shows its top-left part, cut at the edges
#    rather than wrapped, above a line that says so.
tm resize-window -t t -x 70 -y 20 2>/dev/null || tm resize-pane -t t -x 70 -y 20
printf 'PRNT(0, 0, "top left", 7)\nPRNT(0, 62, "0123456789abcdefgh", 7)\nPRNT(18, 0, "row 19", 7)\nPRNT(19, 0, "row 20", 7)\n' > "$work/small.prg"
run_in_pane "$scrfx run $work/small.prg --hold 60"
wait_for_text "80×25 screen in a 70×20 window: its top-left part; any key ends, or 6"
capture=$(tm capture-pane -t t -p)
[ "$(sed -n 1p <<<"$capture")" = "top left$(printf '%54s' '')01234567" ] || fail "the first row is not cut at the window's edge"
[ "$(sed -n 19p <<<"$capture" | cut -c1-6)" = "row 19" ] || fail "the picture does not fill the rows above the note"
grep -qF "row 20" <<<"$capture" && fail "a row past the window was drawn"
tm send-keys -t t q
shell_is_back "rc=0"
echo "ok: in a small window the top-left part showed, cut, with the note under it"
