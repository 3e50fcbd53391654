#!/usr/bin/env python3
"""How well a stretch of recorded sound follows a rendered one.

Usage: sound_match.py RECORDING.raw START SECONDS RENDER.wav [OTHER.wav ...]

Takes SECONDS of the recording (raw 16-bit stereo at 44100 Hz) from START (seconds) and follows
the first SECONDS / 2 of each render's loudness envelope (10 ms steps) along it, one second at a
time; prints, per render, the median of the seconds' correlations. The recording is what a sound
server heard, so its level and exact samples differ from the render; and where the machine was
too busy, the server let the stream run dry and played it on later: each second is looked for a
little later than the one before, and silent steps do not count. The envelope's rise and fall
stay.
"""
import array
import math
import sys
import wave

STEP = 0.01
RATE = 44100
WINDOW = 100  # steps compared at a time
EARLY = 10  # how far before the end of the previous second the next is looked for
LATE = 60  # and how far after it
DROPOUT = 50  # loudness below which a recorded step counts as a dropout


def envelope_of(samples, channels, rate):
    if sys.byteorder == 'big':
        samples.byteswap()
    first = samples[::channels]
    n = int(rate * STEP)
    return [math.sqrt(sum(s * s for s in first[i:i + n]) / n)
            for i in range(0, len(first) - n + 1, n)]


def recorded_envelope(path, start, seconds):
    with open(path, 'rb') as f:
        f.seek(int(start * RATE) * 4)
        data = f.read(int(seconds * RATE) * 4)
    return envelope_of(array.array('h', data[:len(data) // 4 * 4]), 2, RATE)


def rendered_envelope(path, seconds):
    with wave.open(path) as w:
        frames = w.readframes(int(seconds * w.getframerate()))
        return envelope_of(array.array('h', frames), w.getnchannels(), w.getframerate())


def correlation(a, b):
    # Steps the sound server let fall silent (it drops out when the machine is busy) say nothing
    # about what was played: only the steps with sound are compared.
    pairs = [(x, y) for x, y in zip(a, b) if x >= DROPOUT]
    n = len(pairs)
    if n < len(a) // 2:
        return 0.0
    ma = sum(x for x, _ in pairs) / n
    mb = sum(y for _, y in pairs) / n
    cov = sum((x - ma) * (y - mb) for x, y in pairs)
    va = sum((x - ma) ** 2 for x, _ in pairs)
    vb = sum((y - mb) ** 2 for _, y in pairs)
    return cov / math.sqrt(va * vb) if va > 0 and vb > 0 else 0.0


def follow(recorded, rendered):
    # The first second is looked for in the first half of the recording; each further one from
    # a little before to some way after where the previous one ended.
    scores, at = [], None
    for w in range(0, len(rendered) - WINDOW + 1, WINDOW):
        part = rendered[w:w + WINDOW]
        if at is None:
            lo, hi = 0, len(recorded) // 2
        else:
            lo, hi = at + WINDOW - EARLY, at + WINDOW + LATE
        hi = min(hi, len(recorded) - WINDOW)
        if lo > hi:
            break
        at = max(range(lo, hi + 1), key=lambda k: correlation(recorded[k:k + WINDOW], part))
        scores.append(correlation(recorded[at:at + WINDOW], part))
    return sorted(scores)[len(scores) // 2] if scores else 0.0


def main():
    recording, start, seconds = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    recorded = recorded_envelope(recording, start, seconds)
    for render in sys.argv[4:]:
        print('%.3f' % follow(recorded, rendered_envelope(render, seconds / 2)))


main()
