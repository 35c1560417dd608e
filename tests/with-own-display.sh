#!/usr/bin/env bash
# Runs one window test on an X server of its own (Xvfb, 24-bit colour for exact pixels).
# The server picks a free display itself and says which when it is ready, so tests started
# together never race for one display number. The first argument is the screen's size and
# depth (WIDTHxHEIGHTxDEPTH), the rest the test program and its arguments.
set -u
screen="$1"
shift
work="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/log" &
server=$!
for _ in $(seq 1 600); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
display="$(head -n 1 "$work/display" 2>/dev/null)"
if [ -z "$display" ]; then
  echo "window tests: Xvfb did not start" >&2
  cat "$work/log" >&2
  kill "$server" 2>/dev/null
  rm -rf "$work"
  exit 1
fi
DISPLAY=":$display" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$work"
exit "$status"
