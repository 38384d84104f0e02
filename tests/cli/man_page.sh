#!/usr/bin/env bash
# Renders a manual page as a reader would and fails on any warning of the formatter: with man
# where it is installed, else groff or mandoc; exit 77 (skipped) when there is none of them.
set -uo pipefail
page=$1
[ -f "$page" ] || { echo "no manual page at $page" >&2; exit 1; }
if command -v man >/dev/null; then
  render=(man --warnings -l "$page")
elif command -v groff >/dev/null; then
  render=(groff -man -Tutf8 -ww "$page")
elif command -v mandoc >/dev/null; then
  render=(mandoc -Tlint -W warning "$page")
else
  echo "none of man, groff and mandoc is installed" >&2
  exit 77
fi
out=$(MANWIDTH=80 "${render[@]}" 2>&1 >/dev/null)
rc=$?
if [ $rc -ne 0 ] || [ -n "$out" ]; then
  echo "${render[*]} exits $rc:" >&2
  printf '%s\n' "$out" >&2
  exit 1
fi
text=$(MANWIDTH=80 "${render[@]}" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS 'EXIT STATUS' ENVIRONMENT FILES; do
  grep -q "^$section\$" <<<"$text" || { echo "the page has no $section section" >&2; exit 1; }
done
