#!/bin/bash
# Drives the reader of the real program under Xvfb with the mouse and keys, and checks the text
# window after every step against the frame quilltool composes from a script of the same clicks:
# every menu entry of both menus, taps on menu rows, the menu switch, RULES and HELP, the two
# skins, wheel and drag scrolling of the long page, and QUIT ending the program with status 0.
# Usage: reader_flow.sh PROGRAM QUILLTOOL DEPTH
program=$1
tool=$2
depth=$3
source "$(dirname "$0")/lib.sh"
start_screen "$depth"

# ---- Pictures --------------------------------------------------------------------------------

# The text window, x 20..770 and y 193..569: no ticker, note bar, scroll thumb or menu reaches it.
TEXT_CROP=751x377+20+193
TEXT_ROW_BYTES=$((751 * 3))
# Background only, under either skin, away from the text window, buttons and the parked pointer.
SKIN_CROP=12x20+2+576
# Where the pointer rests while the screen is compared: below the text window, on no target.
PARK_X=400
PARK_Y=589

# A 16-bit screen keeps the top 5, 6 and 5 bits of each channel; the offline frame is cut the same
# way (a screenshot widens 5-6-5 back to 8 bits with those top bits unchanged).
reduce_to_screen() {
    if [ "$depth" -eq 16 ]; then
        echo -channel R,B -evaluate And 63736 -channel G -evaluate And 64764 +channel
    fi
}

# Raw RGB bytes of a crop of a PNG or of the screen ("-").
crop_png() { convert "$1" -crop "$2" +repage $(reduce_to_screen) -depth 8 "rgb:$3"; }
crop_screen() {
    xwd -root -silent | convert xwd:- -crop "$1" +repage $(reduce_to_screen) -depth 8 "rgb:$2"
}

# The text rows (0-based from y 193) in which two raw crops differ.
differing_rows() {
    cmp -l "$1" "$2" | awk -v w="$TEXT_ROW_BYTES" '{ print int(($1 - 1) / w) }' | sort -un
}

# ---- The offline side ------------------------------------------------------------------------

# Menu rows are clicked in the middle of their hit zones (x 147..390 and 401..644, rows 12 pixels
# from y 61); the switch is the right column's y 105..119.
LEFT_X=268
RIGHT_X=522
row_y() { echo $((66 + 12 * ($1 - 1))); }
SWITCH_Y=114

# Each step's script starts again from the reader's entry state (page 11, articles menu) with only
# the clicks that lead to the step's page: a whole walk would replay every wipe for every step.
script=""
wheel=0
fresh_script() { script=""; }
fresh_script_in_charts() { script=""; script_click $RIGHT_X $SWITCH_Y; }

# The script lines of one left click at (x, y): sampled up, then down (acted on in the next frame),
# then released; the idle frames after it cover nothing, as wipe frames read no script lines.
script_frame() { script+="$1 $2 $3 $wheel${4:+ $4}"$'\n'; }
script_click() {
    script_frame "$1" "$2" 0
    script_frame "$1" "$2" 1
    script_frame "$1" "$2" 0 "*3"
    script_frame $PARK_X $PARK_Y 0 "*3"
}

# Renders the current script to expected.png. The rows that differ between it and the same script
# run 25 frames longer hold the rules that flow with the clock (style 8), whose colours depend on
# how long the program has run: they are left out of the comparison. They depend only on what the
# text window shows, named by KEY, so each is found once.
render_expected() {
    local key=$1 mask="$work/animated.$1"
    printf '%s' "$script" >"$work/script.txt"
    "$tool" frame reader --script "$work/script.txt" --out "$work/expected.png" ||
        fail "quilltool frame reader: status $?"
    crop_png "$work/expected.png" $TEXT_CROP "$work/expected.rgb"
    if [ ! -e "$mask" ]; then
        printf '%s%s 0 %s *25\n' "$script" "$PARK_X $PARK_Y" "$wheel" >"$work/later.txt"
        "$tool" frame reader --script "$work/later.txt" --out "$work/later.png" ||
            fail "quilltool frame reader (later): status $?"
        crop_png "$work/later.png" $TEXT_CROP "$work/later.rgb"
        differing_rows "$work/expected.rgb" "$work/later.rgb" |
            awk '{ print $1 - 1; print $1; print $1 + 1 }' | sort -un >"$mask"
        # Pages carry one or two flowing rules at most: a wide mask would hide what the test is for.
        [ "$(wc -l <"$mask")" -le 20 ] || fail "$key: $(wc -l <"$mask") animated rows"
    fi
    cp "$mask" "$work/animated.txt"
}

# ---- The program -----------------------------------------------------------------------------

# True when the screen's text window equals the expected one outside the animated rows; the rows
# that differ are left in mismatch.txt.
text_matches() {
    crop_screen $TEXT_CROP "$work/screen.rgb"
    differing_rows "$work/screen.rgb" "$work/expected.rgb" |
        grep -vxF -f "$work/animated.txt" >"$work/mismatch.txt"
    [ ! -s "$work/mismatch.txt" ]
}

save_mismatch() {
    xwd -root -silent | convert xwd:- "$work/screen.png"
    echo "rows of the text window that differ: $(head -n 8 "$work/mismatch.txt" | tr '\n' ' ')..."
}

# A page opens behind a wipe of 150 frames; until it has finished the text window cannot match.
# Usage: expect_text LABEL KEY (KEY names what the text window shows)
expect_text() {
    render_expected "$2"
    for _ in $(seq 60); do
        text_matches && return 0
        sleep 0.1
    done
    save_mismatch
    fail "$1: the text window is not the expected one"
}

# A step that must change nothing: right after it the text window still matches the previous
# step's frame, screenshot after screenshot for longer than a wipe's first frames take, and then
# the frame composed with the step matches as well.
expect_text_unchanged() {
    for _ in 1 2 3 4; do
        text_matches || { save_mismatch; fail "$1: the text window changed"; }
    done
    render_expected "$2"
    text_matches || { save_mismatch; fail "$1: the text window is not the expected one"; }
}

expect_skin_spot() {
    crop_png "$work/expected.png" $SKIN_CROP "$work/spot.expected.rgb"
    for _ in $(seq 20); do
        crop_screen $SKIN_CROP "$work/spot.screen.rgb"
        cmp -s "$work/spot.screen.rgb" "$work/spot.expected.rgb" && return 0
        sleep 0.1
    done
    fail "$1: the background beside the text window is not the expected skin's"
}

click() {
    xdotool mousemove --sync "$1" "$2"
    xdotool mousedown 1
    sleep 0.15
    xdotool mouseup 1
    xdotool mousemove --sync $PARK_X $PARK_Y
    script_click "$1" "$2"
}

press_key() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
    script_frame $PARK_X $PARK_Y 0 "+$1"
    script_frame $PARK_X $PARK_Y 0 "*3"
}

# One notch towards the user lowers the wheel counter by one and moves the text 4 lines down.
wheel_down() {
    xdotool click 5
    sleep 0.15
    wheel=$((wheel - 1))
    script_frame $PARK_X $PARK_Y 0 "*3"
}

start_reader() {
    launch_program
    for _ in $(seq 150); do
        in_intro && in_intro && break
        sleep 0.1
    done
    in_intro || fail "the intro never showed"
    # The click that ends the intro lands on no target of the reader.
    xdotool mousemove --sync $PARK_X $PARK_Y mousedown 1
    sleep 0.15
    xdotool mouseup 1
    for _ in $(seq 150); do in_intro || break; sleep 0.1; done
    in_intro && fail "the intro did not end on a click"
}

# ---- The walk through the reader ---------------------------------------------------------------

start_reader
script_frame $PARK_X $PARK_Y 0 "*3"
expect_text "the reader's first page (11)" p11

# The articles menu is open: left rows 2..5 open pages 13..16, row 1 page 11 again.
articles=(11 13 14 15 16)
for row in 2 3 4 5 1; do
    fresh_script
    click $LEFT_X "$(row_y $row)"
    expect_text "articles menu, left row $row (page ${articles[row - 1]})" "p${articles[row - 1]}"
done
# A tap whose press and release reach the program between two of its frames (xdotool's click,
# as a touchpad's tap-to-click) is a click too: ten in a row, each opening its page.
if [ "$depth" -eq 24 ]; then
    for n in $(seq 10); do
        row=$((2 + n % 2))
        fresh_script
        xdotool mousemove --sync $LEFT_X "$(row_y $row)" click 1
        xdotool mousemove --sync $PARK_X $PARK_Y
        script_click $LEFT_X "$(row_y $row)"
        expect_text "tap $n of 10, articles menu, left row $row" "p${articles[row - 1]}"
    done
    fresh_script
    click $LEFT_X "$(row_y 1)"
    expect_text "articles menu, left row 1 again (page 11)" p11
fi
# Its right rows hold disabled entries: a click is consumed and nothing opens.
fresh_script
for row in 1 2 3 4; do
    click $RIGHT_X "$(row_y $row)"
    expect_text_unchanged "articles menu, disabled right row $row" p11
done

click $RIGHT_X $SWITCH_Y
expect_text_unchanged "the switch to the charts menu" p11
for row in 1 2 3 4 5; do
    fresh_script_in_charts
    click $LEFT_X "$(row_y $row)"
    expect_text "charts menu, left row $row (page $row)" "p$row"
done
for row in 1 2 3 4; do
    fresh_script_in_charts
    click $RIGHT_X "$(row_y $row)"
    expect_text "charts menu, right row $row (page $((row + 5)))" "p$((row + 5))"
done

# Back to the articles menu: its rows open articles again.
click $RIGHT_X $SWITCH_Y
expect_text_unchanged "the switch to the articles menu" p9
fresh_script
click $LEFT_X "$(row_y 3)"
expect_text "articles menu again, left row 3 (page 14)" p14

# RULES and HELP (skin 1 rectangles 672,65,88,19 and 672,90,88,19).
fresh_script
click 716 75
expect_text "RULES (page 12)" p12
fresh_script
click 716 100
expect_text "HELP (page 10)" p10

# F2 puts on the second skin, F1 the first again; the background changes with them.
crop_screen $SKIN_CROP "$work/spot.first.rgb"
press_key F2
expect_text "F2" p10-second-skin
expect_skin_spot "F2"
cmp -s "$work/spot.first.rgb" "$work/spot.expected.rgb" && fail "F2 left the background alone"
press_key F1
expect_text "F1" p10
expect_skin_spot "F1"

# The longest page scrolls by the wheel and by the bar (skin 1 zone 775 < x < 791, 200 < y < 561).
fresh_script
click $RIGHT_X $SWITCH_Y
click $LEFT_X "$(row_y 4)"
expect_text "charts menu, left row 4 (page 4)" p4-top
cp "$work/expected.rgb" "$work/page4_top.rgb"
for _ in 1 2 3; do wheel_down; done
expect_text "three wheel notches on page 4" p4-wheel
cmp -s "$work/expected.rgb" "$work/page4_top.rgb" && fail "the wheel did not scroll page 4"
xdotool mousemove --sync 783 380 mousedown 1
sleep 0.15
xdotool mousemove --sync 783 330
sleep 0.15
xdotool mouseup 1
xdotool mousemove --sync $PARK_X $PARK_Y
script_frame 783 380 0
script_frame 783 380 1 "*3"
script_frame 783 330 1 "*3"
script_frame 783 330 0
script_frame $PARK_X $PARK_Y 0 "*3"
expect_text "a drag on the scroll bar of page 4" p4-drag
cmp -s "$work/expected.rgb" "$work/page4_top.rgb" && fail "the drag did not scroll page 4"

# QUIT (skin 1 rectangle 35,40,88,19) ends the program with status 0.
xdotool mousemove --sync 79 50 mousedown 1
sleep 0.15
xdotool mouseup 1
expect_exit 0
echo "ok"
