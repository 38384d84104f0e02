# Shared by the tests that signal a process at a given point: wait_asleep PID WHERE waits up to
# 20 s until process PID sleeps in the kernel function WHERE, as Linux names it in
# /proc/PID/wchan, however slowly the process got there. Where wchan names nothing (it reads 0
# even for this shell), half a second stands in.
wait_asleep() {
  if [ "$(cat /proc/$$/wchan 2>/dev/null || echo 0)" = 0 ]; then
    sleep 0.5
    return
  fi
  for _ in $(seq 200); do
    [ "$(cat "/proc/$1/wchan" 2>/dev/null)" = "$2" ] && return
    sleep 0.1
  done
}

# wait_taken PID: waits up to 20 s until process PID has no signal pending (/proc/PID/status),
# so the last one sent to it has been taken by its handler.
wait_taken() {
  for _ in $(seq 200); do
    grep -qE '^(Sig|Shd)Pnd:.*[1-9a-f]' "/proc/$1/status" 2>/dev/null || return 0
    sleep 0.1
  done
}
