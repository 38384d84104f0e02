#!/usr/bin/env bash
# Signals during a run without the live view: each one stops the script in the statement that
# was running, exits 128 plus the signal's number with a message naming it, keeps what the script printed and writes no
# dump, also when the statement is the script's last.
#   signals.sh SCRFX
set -uo pipefail
set -m  # background jobs keep SIGINT and SIGQUIT instead of ignoring them
scrfx=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# An IMBOX that would take hours at 1 ms a step.
slow='IMBOX(0, 0, 24, 79, SAVESCREEN(0, 0, 24, 79), 32767)'
printf '%s\n' "$slow" > last.prg
printf '? "printed first"\n%s\n? "never printed"\n' "$slow" > middle.prg

# Waits up to 20 s for the first record in the frames file: the handlers are in place before it
# is opened, and a record is written at each pause before it is waited, so the script's first
# animation is running once one is there, however slowly the run got there.
wait_for_first_frame() {
  for _ in $(seq 400); do
    [ "$(stat -c %s frames 2>/dev/null || echo 0)" -ge 4004 ] && return 0
    sleep 0.05
  done
  fail "no frame was recorded in 20 s"
}

# run SIGNAL FILE: starts the script, sends the signal once the IMBOX runs, waits for the end.
run() {
  rm -f out err dump frames
  "$scrfx" run "$2" --no-live --step-ns 1000000 --quiet --dump dump --frames frames > out 2> err &
  local pid=$!
  wait_for_first_frame
  kill -s "$1" "$pid"
  for _ in $(seq 400); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done  # 20 s
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$1 did not stop $2"
  fi
  wait "$pid"
  rc=$?
}

for sig in INT TERM HUP QUIT; do
  want=$((128 + $(kill -l "$sig")))
  run "$sig" last.prg
  [ "$rc" -eq "$want" ] || fail "$sig in the last statement: exit $rc, expected $want"
  [ "$(cat err)" = "last.prg:1:1: error: interrupted" ] || fail "$sig in the last statement: stderr '$(cat err)'"
  [ ! -e dump ] || fail "$sig in the last statement wrote a dump"

  run "$sig" middle.prg
  [ "$rc" -eq "$want" ] || fail "$sig in line 2: exit $rc, expected $want"
  [ "$(cat err)" = "middle.prg:2:1: error: interrupted" ] || fail "$sig in line 2: stderr '$(cat err)'"
  [ "$(cat out)" = "printed first" ] || fail "$sig lost the printed line: stdout '$(cat out)'"
  [ ! -e dump ] || fail "$sig in line 2 wrote a dump"
done

# The demo is named as the command the user gave, not by a file of the source tree.
rm -f err frames
"$scrfx" demo --no-live --step-ns 1000000 --quiet --frames frames 2> err &
pid=$!
wait_for_first_frame
kill -TERM "$pid"
wait "$pid"
rc=$?
[ "$rc" -eq 143 ] || fail "the demo stopped by SIGTERM: exit $rc"
grep -Eq '^demo:[0-9]+:1: error: interrupted$' err || fail "the demo interrupted: stderr '$(cat err)'"

[ "$failed" -eq 0 ] && echo "ok: every signal stopped the running statement and kept the output"
exit "$failed"
