#!/bin/sh
# Takes the README's picture of the main window: starts Korvendel on a
# virtual X screen with a window manager, in a scratch directory holding a
# small roster, and saves the window with its title bar as
# docs/screenshot.png; the Windows program (a build-windows/ directory of
# tools/windows.sh) runs under Wine, as docs/screenshot-windows.png.
#
# Usage: tools/screenshot.sh [build-dir]   (default: build; built when the
# program is missing)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=tools/setup.sh
. ./tools/setup.sh
# shellcheck disable=SC2086 # a list of package names
korvendel_install $korvendel_packages xvfb openbox imagemagick xdotool x11-utils

build_dir=${1:-build}
case $build_dir in /*) ;; *) build_dir=$root/$build_dir ;; esac
if [ -f "$build_dir/korvendel.exe" ]; then
    picture=docs/screenshot-windows.png
    # A prefix of the build's own, never the user's ~/.wine.
    export WINEPREFIX="$build_dir/wineprefix" WINEDEBUG=-all
    start() { wine "$build_dir/korvendel.exe"; }
else
    picture=docs/screenshot.png
    if [ ! -x "$build_dir/korvendel" ]; then
        korvendel_build "$build_dir" -DBUILD_TESTING=OFF
    fi
    start() { QT_QPA_PLATFORM=xcb exec "$build_dir/korvendel"; }
fi

work=$(mktemp -d)
pids=""
cleanup() {
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k 2>/dev/null || true
    fi
    for pid in $pids; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $pids; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The first free display from :90 on.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids="$! $pids"
tries=0
until xdpyinfo >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -le 100 ] || { echo "screenshot: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids="$! $pids"
sleep 1

# A few records: category indices 0 Enemy, 1 Friend, 2 Guild Member,
# 3 NPC, 4 Origin People, 5 P-Killer; 0xFF ends a description.
mkdir "$work/run"
printf 'Korvendel 1.0 data file.\r\n%b\377\r\n%b\377\r\n%b\377\r\n%b\377\r\n%b\377\r\n' \
    'Thalric Vane,2,48213377,Guild master of the Silver Oak.\r\nMeets at the Harrowmere gate on Fridays.' \
    'Morwen Grey,1,27719045,Sells reagents by the bank in Eastmarch.' \
    'Dread Kael,5,none,Red. Camps the Oldwood crossroads at night.' \
    'Old Fenwick,3,none,Healer at the Saltmere shrine.' \
    'Brannoc,0,55302118,Stole a horse from the guild stables.' \
    >"$work/run/Pelloran.dat"

(cd "$work/run" && start) >"$work/korvendel.log" 2>&1 &
pids="$! $pids"
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Korvendel$' | head -n 1) || true
if [ -z "$window" ]; then
    echo "screenshot: the main window did not appear" >&2
    cat "$work/korvendel.log" >&2
    exit 1
fi
# The pointer away from the buttons, which light up under it.
xdotool mousemove 0 0
sleep 1

# The client area's place on the screen, widened by the frame that openbox
# draws around it.
info=$(xwininfo -id "$window")
field() { echo "$info" | sed -n "s/^ *$1: *//p"; }
x=$(field 'Absolute upper-left X'); y=$(field 'Absolute upper-left Y')
width=$(field 'Width'); height=$(field 'Height')
extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
left=${extents%%,*}; rest=${extents#*,}
right=${rest%%,*}; rest=${rest#*,}
top=${rest%%,*}; bottom=${rest#*,}
crop="$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))"

mkdir -p docs
import -window root -crop "$crop" +repage -strip "$picture"
echo "$picture: the main window ($crop of the screen)"
