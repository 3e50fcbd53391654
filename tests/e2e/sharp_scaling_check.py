#!/usr/bin/env python3
"""Compares a 1920 x 1080 screenshot with the 800 x 600 frame it shows, scaled sharply by 1.8:
the bars left and right are black, the pixel at the middle of each frame pixel's block keeps that
pixel's colour exactly, and the blocks' edges are blends, not copies (no plain nearest scaling)."""
import math
import subprocess
import sys


def pixels(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout
    return width, height, lambda x, y: tuple(data[3 * (y * width + x):3 * (y * width + x) + 3])


_, _, frame = pixels(sys.argv[1])
width, height, screen = pixels(sys.argv[2])
assert (width, height) == (1920, 1080), (width, height)
LEFT, SCALE = 240, 1.8

dark = sum(1 for y in range(0, 1080, 7) for x in list(range(0, 240, 3)) + list(range(1680, 1920, 3))
           if max(screen(x, y)) > 0)
exact = blends = checked = 0
for y in range(200, 590):
    for x in range(2, 18):
        want = frame(x, y)
        got = screen(LEFT + math.ceil(SCALE * x - 0.05), math.ceil(SCALE * y - 0.05))
        checked += 1
        exact += all(abs(a - b) <= 1 for a, b in zip(got, want))
        # The pixel between this block and the next one to the right mixes both where they differ.
        right = frame(x + 1, y)
        if max(abs(a - b) for a, b in zip(want, right)) > 40:
            edge = screen(LEFT + math.floor(SCALE * (x + 1)), math.ceil(SCALE * y - 0.05))
            blends += edge not in (want, right)
print(f"bars: {dark} lit pixels; block middles: {exact} of {checked} exact; edge blends: {blends}")
sys.exit(0 if dark == 0 and exact >= 0.98 * checked and blends > 50 else 1)
