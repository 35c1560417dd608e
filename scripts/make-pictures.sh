#!/usr/bin/env bash
# Makes the README's pictures again, with the desktop program as a user would, each from a
# fresh start of the program that runs an example in its main window (File > Launch batch
# file):
# - examples/stacked/stacked.txt: the graphic window's "Snap." of its aerial view (facies)
#   and of its X section, as doc/stacked_map.png and doc/stacked_section.png;
# - examples/sample/sample.txt: the main window on its "Summary" tab (doc/main-window.png)
#   and on its "Channel" page (doc/page.png), the graphic window's aerial view with its
#   legend (doc/aerial-view.png) and its 3D view (doc/3d-view.png), each a picture of the
#   whole window with its frame.
# Everything happens in a virtual X display of 1280 x 800 with a window manager, in a scratch
# folder, with per-user folders of its own (the user's default project is never touched). Run
# it from anywhere after a change of what the simulation computes or of what the windows
# show; it installs what is missing and builds `ondal` when needed. PICTURES_DISPLAY=N runs
# the virtual display as :N instead of the first free one.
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
program=""
cleanup() {
  local i
  [ -n "$program" ] && kill "$program" 2> /dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; --i)); do kill "${pids[i]}" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

log=""
fail() {
  echo "make-pictures: $1" >&2
  if [ -n "$log" ] && [ -f "$log" ]; then
    echo "The program's last messages:" >&2
    tail -n 20 "$log" >&2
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

window() { xdotool search --onlyvisible --name "$1" | head -n 1; }
has_window() { [ -n "$(window "$1")" ]; }
no_window() { [ -z "$(window "$1")" ]; }

# A free display, the server writing the number it took; PICTURES_DISPLAY=N asks for :N.
if [ -n "${PICTURES_DISPLAY:-}" ]; then
  Xvfb ":$PICTURES_DISPLAY" -screen 0 1280x800x24 -nolisten tcp 2> "$work/xvfb.log" &
  pids+=($!)
  export DISPLAY=":$PICTURES_DISPLAY"
  wait_for 20 xdpyinfo || fail "the virtual display :$PICTURES_DISPLAY did not start"
else
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
  pids+=($!)
  wait_for 20 test -s "$work/display" || fail "the virtual display did not start"
  export DISPLAY=":$(head -n 1 "$work/display")"
fi
openbox > "$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 20 xprop -root _NET_SUPPORTING_WM_CHECK || fail "the window manager did not start"

# Starts the program afresh on the example folder $1 and runs its batch $2 in the main window;
# returns once the batch has ended and the graphic window shows its block.
run_example() {
  local name=$1 batch=$2
  local dir="$work/$name"
  mkdir -p "$dir/run" "$dir/user/data" "$dir/user/config"
  cp "$root/examples/$name"/* "$dir/run/"
  log="$dir/ondal.out"
  (cd "$dir" && XDG_DATA_HOME="$dir/user/data" XDG_CONFIG_HOME="$dir/user/config" \
    exec "$root/build/ondal" -s > "$log" 2> "$dir/ondal.err") &
  program=$!
  wait_for 60 has_window '^Ondal' || fail "the main window did not open ($name)"
  sleep 1

  # File > Launch batch file: the seventh command of the menu that a fresh program offers
  # (Navigate Forward is greyed until a later snapshot exists, and the keys pass it by).
  main="$(window '^Ondal')"
  xdotool windowactivate --sync "$main" 2> /dev/null || true
  xdotool key alt+f
  sleep 0.5
  xdotool key Down Down Down Down Down Down Return
  wait_for 20 has_window '^Choose batch File' || fail "File > Launch batch file did not open its chooser"
  sleep 0.5
  xdotool key ctrl+l
  sleep 0.3
  xdotool type --delay 10 "$dir/run/$batch"
  xdotool key Return

  # The batch runs in the window; the graphic window shows its block at the end.
  wait_for 900 grep -q "End of batch!" "$log" || fail "the batch of $name did not end"
  wait_for 30 has_window '^Graphic Window #01' || fail "no graphic window after the batch of $name"
  graphic="$(window '^Graphic Window #01')"
  sleep 1
}

# Ends the program started last (it may ask to save its project: nothing of it is kept).
stop_example() {
  kill "$program" 2> /dev/null || true
  wait "$program" 2> /dev/null || true
  program=""
  wait_for 20 no_window '^Ondal' || fail "the program did not end"
}

# Brings the graphic window forward with the pointer over the block's point ($1, $2).
focus_graphic() {
  xdotool windowactivate --sync "$graphic" 2> /dev/null || true
  xdotool mousemove --window "$graphic" "$1" "$2"
  sleep 0.5
}

# The canvas's 'p' is its "Snap.": a chooser proposes image001.tif; the path typed replaces it.
snap() {
  xdotool key p
  wait_for 20 has_window '^Grab graphic window' || fail "the snapshot's chooser did not open"
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 10 "$1"
  xdotool key Return
  wait_for 30 test -s "$1" || fail "the snapshot $1 was not written"
  wait_for 20 no_window '^Grab graphic window' || true
  sleep 0.5
}

# A picture of the whole window $1 with its frame, as the screen shows it.
grab_window() {
  import -frame -window "$1" "$2" || fail "the picture $2 could not be taken"
}

# PNG without a date, so the same view gives the same bytes.
to_doc() {
  convert "$1" -strip -define png:exclude-chunks=date,time "$work/picture.png"
  mv "$work/picture.png" "$root/doc/$2"
  echo "wrote doc/$2"
}

# The stacked belts: the canvas's own snapshots of the map and of the X section.
run_example stacked stacked.txt
xdotool windowactivate --sync "$graphic" 2> /dev/null || true
xdotool windowmove "$graphic" 0 0 windowsize "$graphic" 1000 760
sleep 1
focus_graphic 500 400
snap "$work/map.tif"
focus_graphic 500 400
xdotool key x
sleep 1.5
snap "$work/section.tif"
to_doc "$work/map.tif" stacked_map.png
to_doc "$work/section.tif" stacked_section.png
stop_example

# The sample: the main window on its "Summary" tab, then on its Channel page, then the
# graphic window over the whole screen in the aerial view and in the 3D view. The whole tab
# strip shows at this width: each tab is clicked on its label, 48 pixels below the window's
# top ("Summary" at 921 pixels from its left, "Channel" at 340).
run_example sample sample.txt
xdotool windowactivate --sync "$main" 2> /dev/null || true
xdotool mousemove --window "$main" 921 48 click 1
xdotool mousemove --window "$main" 600 400
sleep 1
grab_window "$main" "$work/main.png"
xdotool mousemove --window "$main" 340 48 click 1
xdotool mousemove --window "$main" 600 400
sleep 1
grab_window "$main" "$work/page.png"

# The window with its frame fills the screen: the frame's sides are the window manager's.
extents="$(xprop -id "$graphic" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')"
IFS=, read -r left right top bottom <<< "$extents"
[ -n "$bottom" ] || fail "the window manager did not give the graphic window's frame"
xdotool windowactivate --sync "$graphic" 2> /dev/null || true
xdotool windowmove "$graphic" 0 0 windowsize "$graphic" $((1280 - left - right)) $((800 - top - bottom))
sleep 1.5
focus_graphic 640 400
grab_window "$graphic" "$work/aerial.png"
# The 3D view opens looking straight down; the keys '1' (tilt) and '9' (azimuth) turn the
# camera to an oblique look at the block's top and two of its sides.
xdotool key d
sleep 2
focus_graphic 640 400
for _ in $(seq 8); do xdotool key 1; sleep 0.1; done
for _ in $(seq 10); do xdotool key 9; sleep 0.1; done
sleep 1.5
grab_window "$graphic" "$work/3d.png"
stop_example

to_doc "$work/main.png" main-window.png
to_doc "$work/page.png" page.png
to_doc "$work/aerial.png" aerial-view.png
to_doc "$work/3d.png" 3d-view.png
