#!/usr/bin/env bash
# The scrfx command's help and standard input, end to end: each command's help is its own, the
# three ways of asking for it agree, and `run -` reads the script from standard input.
set -uo pipefail
scrfx=$1
failures=0
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for c in run demo help; do
  a=$("$scrfx" "$c" --help) || fail "$c --help exits $?"
  [ "$a" = "$("$scrfx" help "$c")" ] || fail "'$c --help' and 'help $c' differ"
  [ "$a" = "$("$scrfx" "$c" -h)" ] || fail "'$c --help' and '$c -h' differ"
  [[ $a == "usage: scrfx $c"* ]] || fail "$c: the help does not start with its usage line"
  grep -q '^exit status:$' <<<"$a" || fail "$c: no exit status in the help"
  [ "$(tail -n 1 <<<"$a")" = "See scrfx(1)." ] || fail "$c: the help does not end with 'See scrfx(1).'"
done
[ "$("$scrfx" run --help)" != "$("$scrfx" --help)" ] || fail "run --help is the program's help"
grep -q -- '^  --cp437 ' <<<"$("$scrfx" run --help)" || fail "run's help lacks --cp437"
grep -q -- '--cp437' <<<"$("$scrfx" demo --help)" && fail "demo's help names --cp437, which is run's only"
[ "$("$scrfx" help)" = "$("$scrfx" --help)" ] || fail "'help' and '--help' differ"

# Standard input: the script, then messages naming it <stdin>.
out=$(printf '? 1 + ;\n  2\n' | "$scrfx" run - --quiet) || fail "run - exits $?"
[ "$out" = 3 ] || fail "run - printed '$out', not 3"
err=$(printf '? (\n' | "$scrfx" run - 2>&1 >/dev/null)
rc=$?
[ $rc -eq 1 ] || fail "a syntax error from standard input exits $rc"
[ "$err" = "<stdin>:1:4: error: expected an expression, found end of line" ] || fail "stdin error reads '$err'"
[ "$("$scrfx" run - --quiet </dev/null)" = "" ] || fail "an empty standard input is not an empty script"

# A reader that has gone away: the write fails with a message, not a silent death by SIGPIPE.
# The pipe's only reader is closed before scrfx starts, however slowly anything is scheduled: a
# FIFO opened both ways lends a reader while its writing end is opened, then goes.
mkfifo "$work/closed"
for args in "run $here/../script/cases/print_formats.prg --text" "--help"; do
  exec {lend}<>"$work/closed" {into}>"$work/closed"
  exec {lend}<&-
  # shellcheck disable=SC2086
  "$scrfx" $args >&"$into" 2>"$work/err"
  rc=$?
  exec {into}>&-
  [ "$rc" = 1 ] || fail "$args into a closed pipe exits $rc, not 1"
  [ "$(cat "$work/err")" = "scrfx: cannot write to standard output" ] || fail "$args into a closed pipe: '$(cat "$work/err")'"
done

# Recordings keep their own paced clock: --step-ns times a GIF's or a cast's frames, it does not
# make a run without the live view wait (a second a step would take minutes here).
printf 'IMBOX(1, 1, 1, 1, "X" + CHR(7), 32767)\n' > "$work/slow.prg"
for out in --gif --cast; do
  timeout 10 "$scrfx" run "$work/slow.prg" --no-live --quiet --step-ns 1000000000 "$out" "$work/slow.out" ||
    fail "a run recorded with $out and --step-ns 1000000000 waited (exit $?)"
done

exit $((failures > 0))
