# Shared by the terminal tests: a detached tmux server of our own with one pane, "t", and ways
# to wait on what it shows. Source it after setting tmux_tag; it skips the test (exit 77) when
# tmux is missing and removes the server and $work on exit.
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipping the terminal test"
  exit 77
fi

# tmux and the programs in its pane read UTF-8 unless a test asks otherwise, whatever locale the
# tests were started in.
export LC_ALL=C.UTF-8
sock="scrfx-${tmux_tag:-test}-$$-$RANDOM"
work=$(mktemp -d)
# A command line that echoes its status (rc=N) starts on a blank pane: otherwise a wait for its
# status can be met by the same text the last command left, before the new one has even run.
tm() {
  if [ "$1" = send-keys ] && [[ "$*" == *"echo rc="* ]]; then
    tmux -L "$sock" -f /dev/null send-keys -t t -R
    tmux -L "$sock" -f /dev/null clear-history -t t
  fi
  tmux -L "$sock" -f /dev/null "$@"
}
cleanup() { tm kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- pane:"
  tm capture-pane -t t -p 2>/dev/null
  exit 1
}

# Waits up to 15 s until the pane's text contains $1 (a fixed string).
wait_for_text() {
  for _ in $(seq 150); do
    tm capture-pane -t t -p | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "the pane never showed '$1'"
}

# What the pane is sent goes to $work/stream from stream_start until stream_stop, which waits
# up to 15 s until the cat writing it has written all it got: on a loaded machine the cat may
# lag behind the pane.
stream_start() {
  rm -f "$work/stream" "$work/stream.done"
  tm pipe-pane -t t -o "cat > '$work/stream'; : > '$work/stream.done'"
}
stream_stop() {
  tm pipe-pane -t t
  for _ in $(seq 150); do
    [ -e "$work/stream.done" ] && return 0
    sleep 0.1
  done
  fail "what the pane was sent was not all written in 15 s"
}

# While the stream is open: waits up to 15 s until it holds $1 (a fixed string).
wait_for_stream() {
  for _ in $(seq 150); do
    grep -qaF -- "$1" "$work/stream" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to 15 s until tmux reports $2 for the format $1.
wait_for_state() {
  for _ in $(seq 150); do
    [ "$(tm display-message -t t -p "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$1 stayed '$(tm display-message -t t -p "$1")', expected '$2'"
}

# The shell's prompt is back, out of the alternate screen, with the cursor showing.
shell_is_back() {
  wait_for_text "$1"
  wait_for_state '#{alternate_on}' 0
  wait_for_state '#{cursor_flag}' 1
}

# The pane's shell has its line editing back: stty shows icanon and echo on. $1 begins the
# failure's message, the modes found end it.
modes_are_back() {
  tm send-keys -t t "clear; stty -a | tr ' ' '\n' | grep -Ex -- '-?(echo|icanon)' | tr '\n' ' '; echo" Enter
  wait_for_text "echo"
  local modes
  modes=$(tm capture-pane -t t -p | grep -E 'icanon' | tr -s ' ')
  [ "$modes" = "icanon echo" ] || fail "$1 '$modes'"
}
