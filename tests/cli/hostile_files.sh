#!/usr/bin/env bash
# Hostile files given to the command: recordings that are not (whatever kind of file they are),
# and FIFOs that nobody opens at the other end, which a first signal must still end.
#   hostile_files.sh SCRFX
set -uo pipefail
set -m  # background jobs keep SIGINT instead of ignoring it
scrfx=$(realpath "$1")
source "$(dirname "$(realpath "$0")")/../support/wait_asleep.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Two records of a real run, to tell a good source from a bad one.
printf 'PRNT(0, 0, "one", 7)\nXBXX(5, 5, 9, 20, 0x1F, 0, 0, "", 1)\n' > two.prg
"$scrfx" run two.prg --no-live --quiet --frames good.frames || fail "could not record"
[ -s good.frames ] || fail "the recording is empty"

# expect_refused DESCRIPTION MESSAGE-PART COMMAND...: exit 1, the message, and no picture made.
expect_refused() {
  local what=$1 want=$2
  shift 2
  rm -f out*.gif out*.png
  timeout 20 "$@" > /dev/null 2> err
  local rc=$?
  [ "$rc" -eq 1 ] || fail "$what: exit $rc, not 1 ($(cat err))"
  grep -qF -- "$want" err || fail "$what: stderr '$(cat err)' lacks '$want'"
  compgen -G 'out*' > /dev/null && fail "$what: a picture was written: $(echo out*)"
}

expect_refused "/dev/null" "/dev/null holds no frames" "$scrfx" render /dev/null --gif out.gif
expect_refused "an empty pipe" "<stdin> holds no frames" "$scrfx" render - --gif out.gif < /dev/null
expect_refused "4005 bytes on standard input" "its 4005 bytes are not a whole number of 4004-byte frames (a 32-bit step count and a page each): frame 2 has only 1 of its bytes" \
  bash -c "head -c 4005 /dev/zero | '$scrfx' render - --png out.png"
expect_refused "a cut-off last record" "frame 2 has only 4003 of its bytes" \
  bash -c "head -c \$((2 * 4004 - 1)) good.frames > cut.frames && '$scrfx' render cut.frames --gif out.gif"
expect_refused "/dev/zero" "it holds more than 65536 frames, the most a recording holds" \
  "$scrfx" render /dev/zero --png out.png
truncate -s $((65537 * 4004)) many.frames
expect_refused "a file of 65537 records" "it holds more than 65536 frames" "$scrfx" render many.frames --png out.png
rm -f many.frames

# Outputs stay bounded: pauses of 0xFFFFFFFF steps of a second would take 6.5 million frames each.
for _ in 1 2 3; do printf '\377\377\377\377'; head -c 4000 /dev/zero; done > long.frames
expect_refused "pauses of 136 years" "it would be larger than 64 MiB" \
  "$scrfx" render long.frames --gif out.gif --png out.png --step-ns 1000000000
# A blinking screen held for an hour, and a blinking cell restored at the longest delay.
printf 'ATT(0, 0, 0, 0, 0x8F, "B")\nIMBOX(1, 1, 1, 1, "X" + CHR(7), 32767)\n' > blink.prg
timeout 20 "$scrfx" run blink.prg --no-live --quiet --blink --hold 3600 --step-ns 0 --gif out.gif 2> err ||
  fail "an hour's blinking hold: $(cat err)"
[ "$(stat -c %s out.gif)" -lt 1000000 ] || fail "an hour's blinking hold made $(stat -c %s out.gif) bytes"
timeout 20 "$scrfx" run blink.prg --no-live --quiet --blink --step-ns 1000000000 --gif out.gif 2> err ||
  fail "a blinking restore at delay 32767: $(cat err)"
[ "$(stat -c %s out.gif)" -lt 1000000 ] || fail "a blinking restore at delay 32767 made $(stat -c %s out.gif) bytes"
rm -f out.gif

# A recording that comes through a FIFO is drawn as one from a file.
mkfifo pipe.frames
cat good.frames > pipe.frames &
timeout 20 "$scrfx" render pipe.frames --gif out.gif 2> err || fail "a recording through a FIFO: $(cat err)"
[ -s out.gif ] || fail "a recording through a FIFO made no GIF"
wait

# Two names for one file: refused with 2 before anything is opened for writing, through links too.
printf 'font bytes' > font.psf
cp good.frames keep.frames
ln -s keep.frames link.frames
ln keep.frames hard.frames
printf 'x' > out.png
# shared DESCRIPTION COMMAND...: exit 2, a message, and every file as it was.
shared() {
  local what=$1
  shift
  local before
  before=$(ls -l --time-style=+%s.%N . | grep -v -e " err$" -e "^total" | sort; md5sum font.psf keep.frames two.prg out.png 2>/dev/null)
  timeout 20 "$@" > /dev/null 2> err
  local rc=$?
  [ "$rc" -eq 2 ] || fail "$what: exit $rc, not 2 ($(cat err))"
  grep -q "are the same file" err || fail "$what: stderr '$(cat err)'"
  [ "$before" = "$(ls -l --time-style=+%s.%N . | grep -v -e " err$" -e "^total" | sort; md5sum font.psf keep.frames two.prg out.png 2>/dev/null)" ] ||
    fail "$what: a file changed"
}
shared "--png X --gif X --dump X" "$scrfx" run two.prg --no-live --png out.png --gif out.png --dump out.png
shared "--frames X --dump X" "$scrfx" run two.prg --no-live --frames out.png --dump out.png
shared "--frames F --font F" "$scrfx" run two.prg --no-live --frames font.psf --font font.psf --png x.png
shared "the script as the dump" "$scrfx" run two.prg --no-live --dump ./two.prg
shared "a symlink to the recording" "$scrfx" run two.prg --no-live --frames link.frames --dump keep.frames
shared "a hard link as the output" "$scrfx" run two.prg --no-live --dump hard.frames --frames keep.frames
shared "the demo's GIF over its font" "$scrfx" demo --no-live --gif font.psf --font font.psf
shared "render's GIF over its recording" "$scrfx" render keep.frames --gif hard.frames
shared "render's picture over its recording" "$scrfx" render keep.frames --png keep.png --gif keep-0002.png
ln -s keep-0001.png dangling.png
shared "render's GIF through a dangling link to a picture" "$scrfx" render keep.frames --png keep.png --gif dangling.png
rm -f dangling.png
# Standard input redirected from a file is that file.
shared "the script on standard input as the dump" bash -c "'$scrfx' run - --no-live --dump two.prg < two.prg"
shared "render's recording on standard input as its GIF" bash -c "'$scrfx' render - --gif keep.frames < keep.frames"
# Outputs that are all thrown away are no conflict.
timeout 20 "$scrfx" run two.prg --no-live --quiet --dump /dev/null --frames /dev/null 2> err ||
  fail "two outputs to /dev/null: $(cat err)"

# stopped SIGNAL DESCRIPTION COMMAND...: the command blocks opening a FIFO; the first signal ends
# it with 128 plus the signal's number.
stopped() {
  local sig=$1 what=$2
  shift 2
  "$@" > /dev/null 2> err &
  local pid=$!
  wait_asleep "$pid" wait_for_partner  # opening the FIFO, its handlers in place
  kill -s "$sig" "$pid"
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$what: the first SIG$sig did not end it"
  fi
  wait "$pid"
  local rc=$? want=$((128 + $(kill -l "$sig")))
  [ "$rc" -eq "$want" ] || fail "$what: exit $rc, not $want ($(cat err))"
  grep -q "interrupted" err || fail "$what: stderr '$(cat err)'"
}

mkfifo fifo
stopped TERM "render from a FIFO" "$scrfx" render fifo --gif out.gif
stopped INT "render with a FIFO as the font" "$scrfx" render good.frames --gif out.gif --font fifo
stopped TERM "run with a FIFO as the font" "$scrfx" run two.prg --no-live --png out.png --font fifo
stopped INT "run with a FIFO as the PNG" "$scrfx" run two.prg --no-live --png fifo
stopped TERM "run with a FIFO as the GIF" "$scrfx" run two.prg --no-live --gif fifo
stopped TERM "run with a FIFO as the dump" "$scrfx" run two.prg --no-live --dump fifo
stopped INT "run with a FIFO as the frames" "$scrfx" run two.prg --no-live --frames fifo
stopped TERM "render with a FIFO as the GIF" "$scrfx" render good.frames --gif fifo

# A file its user made read-only is refused by every output, as a write to it would be: a picture
# is not renamed over it. Root writes anything, so as root the case runs as nobody.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  # Only where that user can reach the build at all.
  "${as_user[@]}" "$scrfx" --version > /dev/null 2>&1 || as_user=()
fi
if [ "$(id -u)" -ne 0 ] || [ ${#as_user[@]} -gt 0 ]; then
  mkdir locked && cp two.prg locked/ && [ ${#as_user[@]} -eq 0 ] || chown -R nobody:nogroup locked
  for out in --png --gif --cast --dump --frames; do
    printf 'old' > locked/kept && chmod 444 locked/kept
    [ ${#as_user[@]} -eq 0 ] || chown nobody:nogroup locked/kept
    (cd locked && timeout 20 "${as_user[@]}" "$scrfx" run two.prg --no-live --quiet "$out" kept) 2> err
    rc=$?
    [ "$rc" -eq 1 ] || fail "$out onto a read-only file: exit $rc, not 1 ($(cat err))"
    [ "$(cat locked/kept)" = old ] || fail "$out replaced a read-only file"
  done
  rm -rf locked
fi

[ "$failures" -eq 0 ] && echo "ok: every hostile file was refused or stopped"
exit $((failures > 0))
