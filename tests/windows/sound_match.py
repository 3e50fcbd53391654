#!/usr/bin/env python3
"""How well a stretch of recorded sound follows a rendered one.

Usage: sound_match.py RECORDING.wav START SECONDS RENDER.wav [OTHER.wav ...]

Takes SECONDS of the recording from START (seconds) and slides the loudness envelope of each
render (10 ms steps) along it; prints, per render, the best correlation found. The recording is
what a sound server heard, so its level and exact samples may differ from the render; the
envelope's rise and fall do not.
"""
import array
import math
import sys
import wave

STEP = 0.01


def envelope(path, start, seconds):
    with wave.open(path) as w:
        rate, channels = w.getframerate(), w.getnchannels()
        w.setpos(min(w.getnframes(), int(start * rate)))
        frames = w.readframes(int(seconds * rate))
    samples = array.array('h', frames)
    if sys.byteorder == 'big':
        samples.byteswap()
    first = samples[::channels]
    n = int(rate * STEP)
    return [math.sqrt(sum(s * s for s in first[i:i + n]) / n)
            for i in range(0, len(first) - n + 1, n)]


def correlation(a, b):
    n = min(len(a), len(b))
    a, b = a[:n], b[:n]
    ma, mb = sum(a) / n, sum(b) / n
    cov = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    va = sum((x - ma) ** 2 for x in a)
    vb = sum((y - mb) ** 2 for y in b)
    return cov / math.sqrt(va * vb) if va > 0 and vb > 0 else 0.0


def best(recorded, rendered):
    # The render starts where the tune starts; the recording's stretch starts up to its length
    # later, so the render's envelope is slid along the recording's.
    span = len(recorded) // 2
    return max(correlation(recorded[k:k + span], rendered[:span])
               for k in range(0, len(recorded) - span + 1))


def main():
    recording, start, seconds = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    recorded = envelope(recording, start, seconds)
    for render in sys.argv[4:]:
        print('%.3f' % best(recorded, envelope(render, 0, seconds)))


main()
