#!/usr/bin/env bash
# asciinema, the player people share terminal recordings with, takes the demo's --cast file and
# plays exactly the bytes of its events: the file is one a real player reads, not only our own
# replay. `asciinema cat` wants a terminal, so it runs inside script(1).
set -euo pipefail
scrfx=$1
for tool in asciinema script python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$scrfx" demo --no-live --quiet --hold 0.5 --cast "$work/demo.cast"
script -qfec "asciinema cat '$work/demo.cast'" /dev/null >"$work/played" </dev/null
python3 - "$work/demo.cast" "$work/played" <<'PY'
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
header = json.loads(lines[0])
assert header["version"] == 2 and header["width"] == 80 and header["height"] == 25, header
events = [json.loads(l) for l in lines[1:]]
times = [e[0] for e in events]
assert times == sorted(times), "event times go back"
assert all(e[1] == "o" for e in events), "an event that is not output"
sent = "".join(e[2] for e in events).encode()
played = open(sys.argv[2], "rb").read()
if played != sent:
    print(f"FAIL: asciinema played {len(played)} bytes, the events hold {len(sent)}")
    sys.exit(1)
print(f"ok: asciinema played the {len(events)} events, {len(sent)} bytes, as recorded")
PY
