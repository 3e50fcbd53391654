#!/bin/bash
# The display in a window under wine64, on a screen larger than the window: the frame reaches the
# client area through the offscreen surface and the clipped blit, each quadrant of the test
# picture a solid block in its colour and its place, about 400 x 300 with the window's frame;
# borderless, the picture shows too, its quadrants in place.
# Usage: windowed.sh DISPLAY_CHECK.EXE
check=$(readlink -f "$1")
source "$(dirname "$(readlink -f "$0")")/lib.sh"
start_machine 1024x768x24

# Where each quadrant's colour shows: "count left top right bottom", or "0".
quadrants() {
    convert "$1" -depth 8 rgb:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]
boxes = {c: [0, 9999, 9999, -1, -1] for c in colours}
for i in range(0, len(data), 3):
    b = boxes.get(tuple(data[i:i + 3]))
    if b:
        x, y = i // 3 % 1024, i // 3 // 1024
        b[0] += 1
        b[1], b[2], b[3], b[4] = min(b[1], x), min(b[2], y), max(b[3], x), max(b[4], y)
for c in colours:
    print(*boxes[c])
'
}

for style in framed borderless; do
    args=(6)
    [ "$style" = borderless ] && args+=(borderless)
    "$wine" "$check" "${args[@]}" >"$work/$style.log" 2>&1 &
    app_pid=$!
    wait_until 300 xdotool search --name "DISPLAY CHECK" >/dev/null 2>&1 || fail "$style: no window"
    sleep 2
    shot "$work/$style.png"
    mapfile -t boxes < <(quadrants "$work/$style.png")
    read -r n1 l1 t1 r1 b1 <<<"${boxes[0]}"
    read -r n2 l2 t2 r2 b2 <<<"${boxes[1]}"
    read -r n3 l3 t3 r3 b3 <<<"${boxes[2]}"
    read -r n4 l4 t4 r4 b4 <<<"${boxes[3]}"
    for n in "$n1" "$n2" "$n3" "$n4"; do
        [ "$n" -gt 0 ] || fail "$style: a quadrant is missing"
    done
    # In place: red left of green and above blue, yellow below green and right of blue.
    [ "$r1" -lt "$l2" ] && [ "$b1" -lt "$t3" ] && [ "$b2" -lt "$t4" ] && [ "$r3" -lt "$l4" ] ||
        fail "$style: the quadrants are out of place: ${boxes[*]}"
    # Each quadrant is one solid block, and the four meet edge to edge. With its frame the
    # window's client area is the frame's size but for the wider sizing border its outer size is
    # worked out for (2 pixels each way here), over which the blit stretches the picture.
    for box in "${boxes[@]}"; do
        read -r n l t r b <<<"$box"
        [ "$n" -eq $(((r - l + 1) * (b - t + 1))) ] || fail "$style: a quadrant is not solid: $box"
        if [ "$style" = framed ]; then
            [ $((r - l)) -ge 399 ] && [ $((r - l)) -le 401 ] && [ $((b - t)) -ge 299 ] &&
                [ $((b - t)) -le 301 ] || fail "framed: a quadrant is not about 400 x 300: $box"
        fi
    done
    [ "$l2" -eq $((r1 + 1)) ] && [ "$t3" -eq $((b1 + 1)) ] ||
        fail "$style: the quadrants do not meet: ${boxes[*]}"
    wait "$app_pid"
    status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "$style: exit status $status"
done
echo "ok"
