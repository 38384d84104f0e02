#!/usr/bin/env bash
# Runs a Windows program under Wine, headless, with its exit status.
#
#   wine.sh [--pty|--x11] PROGRAM.exe [ARGS...]
#   wine.sh --display COMMAND [ARGS...]
#
# --pty runs it inside a pseudo-terminal, where a console program (GTWIN) gets a console; --x11
# needs DISPLAY for a windowed one (GTWVT), which --display gives: it runs COMMAND, whose
# programs use --x11, on an X display of its own (xvfb-run). Wine's server binds to the display
# it was started on and outlives its last program by a few seconds; a server left by programs
# without a display refuses every window (they exit 1, saying nothing), so --display waits it
# out first, and nothing else may run under Wine meanwhile (ctest: RUN_SERIAL). The Wine prefix
# is WINEPREFIX, else ${XDG_CACHE_HOME:-$HOME/.cache}/scrfx/wine64, made on first use: some
# 700 MB, outside the source tree.
set -euo pipefail
how=plain
case ${1-} in --pty | --x11 | --display) how=${1#--}; shift ;; esac
(($# >= 1)) || { echo "usage: wine.sh [--pty|--x11] PROGRAM.exe [ARGS...] | --display COMMAND [ARGS...]" >&2; exit 2; }
command -v wine >/dev/null || { echo "wine.sh: wine is missing (Debian packages wine and wine64; scripts/install-windows-deps installs them)" >&2; exit 1; }

export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/scrfx/wine64}
export WINEDEBUG=${WINEDEBUG:--all}
# No window for Wine's own dialogs (a crash, a missing DLL): they would wait for a click.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winedbg.exe=d}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Tests run at once; the first makes the prefix, the others wait for it.
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1 || true; wineserver -w; }
  ) 9>"$WINEPREFIX.lock"
  [ -f "$WINEPREFIX/system.reg" ] || { echo "wine.sh: wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
fi

case $how in
  plain) exec wine "$@" ;;
  display)
    command -v xvfb-run >/dev/null || { echo "wine.sh --display: xvfb-run is missing (Debian package xvfb)" >&2; exit 1; }
    wineserver -w
    exec xvfb-run -a "$@" ;;
  x11)
    [ -n "${DISPLAY-}" ] || { echo "wine.sh --x11: no DISPLAY (run it under wine.sh --display)" >&2; exit 1; }
    exec wine "$@" ;;
  pty)
    command -v script >/dev/null || { echo "wine.sh --pty: script is missing (Debian package bsdutils)" >&2; exit 1; }
    # script gives the program's standard output to its own; the program writes its results to
    # files, so the console's drawing is only noise here.
    exec script -qfec "$(printf '%q ' wine "$@")" /dev/null >/dev/null ;;
esac
