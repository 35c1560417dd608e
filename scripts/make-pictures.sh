#!/usr/bin/env bash
# Makes the README's pictures of the stacked example again, with the desktop program as a user
# would: it runs examples/stacked/stacked.txt in the main window (File > Launch batch file),
# takes the graphic window's "Snap." of its aerial view (facies) and of its X section, and
# writes them as doc/stacked_map.png and doc/stacked_section.png. Everything happens in a
# virtual X display with a window manager, in a scratch folder, with per-user folders of its
# own (the user's default project is never touched). Run it from anywhere after a change of
# what the simulation computes; it installs what is missing and builds `ondal` when needed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/install-deps.sh"
# The display, its window manager, the keyboard and the picture tools.
tools=(xvfb openbox xdotool x11-utils imagemagick)
missing=()
for p in "${tools[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -ne 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DONDAL_GUI=ON > /dev/null
cmake --build "$root/build" -j "${ONDAL_JOBS:-$(nproc)}" --target ondal

work="$(mktemp -d)"
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; --i)); do kill "${pids[i]}" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "make-pictures: $1" >&2
  if [ -f "$work/ondal.out" ]; then
    echo "The program's last messages:" >&2
    tail -n 20 "$work/ondal.out" >&2
  fi
  exit 1
}

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
  local limit=$1
  shift
  local waited=0
  until "$@" > /dev/null 2>&1; do
    [ "$waited" -ge $((limit * 10)) ] && return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}

window() { xdotool search --name "$1" | head -n 1; }
has_window() { [ -n "$(window "$1")" ]; }

# A free display: the server writes the number it took.
mkdir -p "$work/run" "$work/user/data" "$work/user/config"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
pids+=($!)
wait_for 20 test -s "$work/display" || fail "the virtual display did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
openbox > "$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

cp "$root"/examples/stacked/* "$work/run/"
(cd "$work" && XDG_DATA_HOME="$work/user/data" XDG_CONFIG_HOME="$work/user/config" \
  exec "$root/build/ondal" -s > "$work/ondal.out" 2> "$work/ondal.err") &
pids+=($!)
wait_for 60 has_window '^Ondal' || fail "the main window did not open"
sleep 1

# File > Launch batch file: the eighth command of the menu that a fresh program offers.
main="$(window '^Ondal')"
xdotool windowactivate --sync "$main" 2> /dev/null || true
xdotool key alt+f
sleep 0.5
xdotool key Down Down Down Down Down Down Down Return
wait_for 20 has_window '^Choose batch File' || fail "File > Launch batch file did not open its chooser"
sleep 0.5
xdotool key ctrl+l
sleep 0.3
xdotool type --delay 10 "$work/run/stacked.txt"
xdotool key Return

# The batch runs in the window; the graphic window shows its block at the end.
wait_for 900 grep -q "End of batch!" "$work/ondal.out" || fail "the batch did not end"
wait_for 30 has_window '^Graphic Window #01' || fail "no graphic window after the batch"
graphic="$(window '^Graphic Window #01')"
xdotool windowactivate --sync "$graphic" 2> /dev/null || true
xdotool windowmove "$graphic" 0 0 windowsize "$graphic" 1000 760
sleep 1
xdotool mousemove --window "$graphic" 500 400
sleep 0.5

# The canvas's 'p' is its "Snap.": a chooser proposes image001.tif; the path typed replaces it.
snap() {
  xdotool key p
  wait_for 20 has_window '^Grab graphic window' || fail "the snapshot's chooser did not open"
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 10 "$1"
  xdotool key Return
  wait_for 30 test -s "$1" || fail "the snapshot $1 was not written"
  wait_for 20 sh -c "! xdotool search --name '^Grab graphic window' | grep -q ." || true
  sleep 0.5
  xdotool windowactivate --sync "$graphic" 2> /dev/null || true
  xdotool mousemove --window "$graphic" 500 400
  sleep 0.5
}

snap "$work/map.tif"
xdotool key x
sleep 1.5
snap "$work/section.tif"

# PNG without a date, so the same view gives the same bytes.
for name in map section; do
  convert "$work/$name.tif" -strip -define png:exclude-chunks=date,time "$work/$name.png"
  mv "$work/$name.png" "$root/doc/stacked_$name.png"
  echo "wrote doc/stacked_$name.png"
done
