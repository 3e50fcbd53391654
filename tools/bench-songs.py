#!/usr/bin/env python3
"""Times whole `quilltool song FILE --seconds 60` processes on every XM file the bench packages
installed and on the four embedded songs: best of five in processor time (user + system, so other
work on the machine does not count), as seconds of sound per second of processor time."""
import os
import resource
import subprocess
import sys
import tempfile

SECONDS = 60
RUNS = 5


def channels(path):
    with open(path, "rb") as f:
        header = f.read(70)
    return int.from_bytes(header[68:70], "little")


def cpu_seconds(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    tool = sys.argv[1]
    songs = [(str(n), None) for n in range(1, 5)]
    packages = sys.argv[2]
    with open(packages) as f:
        names = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    listed = subprocess.run(["dpkg-query", "-L"] + names, capture_output=True, text=True).stdout
    songs += [(path, channels(path)) for path in sorted(listed.split()) if path.endswith(".xm")]
    rows = []
    with tempfile.TemporaryDirectory() as work:
        wav = os.path.join(work, "song.wav")
        for song, count in songs:
            best = min(cpu_seconds([tool, "song", song, "--seconds", str(SECONDS), "--out", wav])
                       for _ in range(RUNS))
            rows.append((song, count, best))
            name = f"embedded song {song}" if count is None else os.path.relpath(song, "/usr/share")
            width = "" if count is None else f"{count:3} channels"
            print(f"{name:48} {width:12} {best * 1000:8.1f} ms {SECONDS / best:8.0f}x real time")
    real = [r for r in rows if r[1] is not None]
    heavy = [r for r in real if r[1] >= 24]
    for label, group in (("all real files", real), ("real files of 24-32 channels", heavy)):
        if group:
            total = sum(r[2] for r in group)
            print(f"{label}: {len(group)} files, {SECONDS * len(group) / total:.0f}x real time"
                  f" overall, {min(SECONDS / r[2] for r in group):.0f}x at the slowest")


if __name__ == "__main__":
    main()
