#!/usr/bin/env python3
"""Counts the dropouts in a recording of 16-bit stereo sound at 44100 Hz: runs of digital
silence of at least 5 ms between the first and the last sound. A stream that runs dry plays
exactly zero, which music rendered by the program almost never does for that long; so does a
sound server whose client was late.

Usage: dropouts.py RECORDING.raw[:FIRST:END] ...
FIRST and END pick the bytes FIRST..END-1 of the recording (a recorder's output file, measured
while it grew). Prints one line per recording: seconds of sound, dropouts, the longest in ms."""
import re
import sys

RATE = 44100
FRAME = 4  # two 16-bit channels
MIN_FRAMES = RATE * 5 // 1000 + 1
ZERO_RUN = re.compile(rb'(?:\x00\x00\x00\x00){%d,}' % MIN_FRAMES)


def dropouts(data):
    data = data[:len(data) - len(data) % FRAME]
    # The sound starts at the first frame that is not silent and ends after the last.
    first = next((i for i in range(0, len(data), FRAME) if any(data[i:i + FRAME])), len(data))
    last = len(data)
    while last > first and not any(data[last - FRAME:last]):
        last -= FRAME
    sound = data[first:last]
    runs = [m.end() - m.start() for m in ZERO_RUN.finditer(sound) if m.start() % FRAME == 0]
    return len(sound) / FRAME / RATE, runs


def main():
    total = 0
    for arg in sys.argv[1:]:
        path, *span = arg.split(':')
        with open(path, 'rb') as f:
            data = f.read()
        if span:
            first, end = (int(n) for n in span)
            data = data[first - first % FRAME:end]
        seconds, runs = dropouts(data)
        longest = max(runs, default=0) / FRAME / RATE * 1000
        print('%s: %.1f s of sound, %d dropouts, longest %.0f ms' %
              (arg, seconds, len(runs), longest))
        total += len(runs)
    return 1 if total else 0


if __name__ == '__main__':
    sys.exit(main())
