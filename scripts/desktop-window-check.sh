#!/bin/sh
# The desktop window as a player meets it under a real X server and window manager (Xvfb and
# openbox), driven with xdotool: the minimum size lives in the window's size hints and holds
# against a resize, the banner strip takes a click, and a click on the unfocused window both
# focuses it and acts. Prints one line per check and a screenshot path; exits 1 on a failed
# check, 2 when a tool is missing.
#
#   scripts/desktop-window-check.sh [BUILD_DIR]
#
# Needs: apt-get install xvfb openbox xdotool x11-utils imagemagick (imagemagick for the picture).
set -u
BUILD_DIR=${1:-build}
GAME="$BUILD_DIR/poseling-dash"
for tool in Xvfb openbox xdotool xprop xwininfo xmessage python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "missing: $tool (apt-get install xvfb openbox xdotool x11-utils)"; exit 2; }
done
[ -x "$GAME" ] || { echo "no game at $GAME (build it first)"; exit 2; }

WORK=$(mktemp -d /tmp/poseling-window-check-XXXXXX)
# A display number nobody uses.
N=90
while [ -e "/tmp/.X11-unix/X$N" ] || [ -e "/tmp/.X$N-lock" ]; do N=$((N + 1)); done
export DISPLAY=":$N"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
GAMEPID= WM= OTHER=
cleanup() {
    for pid in $GAMEPID $OTHER $WM $XVFB; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
}
trap cleanup EXIT INT TERM
sleep 1
openbox >"$WORK/openbox.log" 2>&1 &
WM=$!
sleep 1

# A dump every half second for two minutes, so each check reads the game's state.
i=30
while [ $i -le 7200 ]; do echo "$i dump $WORK/dump-$i.json"; i=$((i + 30)); done >"$WORK/script.txt"
SDL_AUDIODRIVER=dummy "$GAME" --data-dir "$WORK/data" --size 506x900 --frames 7200 \
    --script "$WORK/script.txt" >"$WORK/game.log" 2>&1 &
GAMEPID=$!
WIN=$(xdotool search --sync --onlyvisible --name "Poseling Dash" | head -1)

failures=0
check() {  # check NAME CONDITION-STATUS
    if [ "$2" -eq 0 ]; then echo "ok    $1"; else echo "FAIL  $1"; failures=$((failures + 1)); fi
}
field() {  # the newest dump's top-level field
    latest=$(ls -t "$WORK"/dump-*.json 2>/dev/null | head -1)
    [ -n "$latest" ] && python3 -c "import json,sys; print(json.load(open('$latest')).get('$1'))" 2>/dev/null
}
wait_for() {  # wait_for FIELD VALUE SECONDS
    t=0
    while [ $t -lt $(($3 * 4)) ]; do
        [ "$(field "$1")" = "$2" ] && return 0
        sleep 0.25
        t=$((t + 1))
    done
    return 1
}
size_of() { xwininfo -id "$WIN" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'; }

xprop -id "$WIN" WM_NORMAL_HINTS | grep -q "minimum size: 288 by 512"
check "the size hints carry the minimum size 288 x 512" $?
xdotool windowsize "$WIN" 106 100
sleep 1
set -- $(size_of)
[ "$1" -ge 288 ] && [ "$2" -ge 512 ]
check "a resize to 106 x 100 keeps at least 288 x 512 (got $1 x $2)" $?
xdotool windowsize "$WIN" 506 900
sleep 1

# The menu, with the first launch's tutorial closed by the back key.
sleep 6
xdotool windowactivate --sync "$WIN" key Escape
sleep 1
wait_for run idle 10
check "the menu is up" $?

xdotool mousemove --window "$WIN" 253 840 click 1
sleep 1.5
[ "$(field run)" = "idle" ]
check "a click on the banner strip starts no run" $?

# Another window takes the focus; the first click on the game focuses it and starts the run.
xmessage -geometry +700+100 "another window" &
OTHER=$!
OTHER_WIN=$(xdotool search --sync --onlyvisible --name xmessage | head -1)
xdotool windowactivate --sync "$OTHER_WIN"
sleep 1
xdotool mousemove --window "$WIN" 253 470 click 1
wait_for run playing 3
check "the click that focuses the window starts the run" $?
sleep 1
if command -v import >/dev/null 2>&1; then
    import -window root "$WORK/screen.png" && echo "picture: $WORK/screen.png"
fi
echo "log and dumps: $WORK"
[ $failures -eq 0 ]
