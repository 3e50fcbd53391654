#!/bin/sh
# The browser build's speed against the native build's, in one run: the same speed program
# (bench/speed) natively and as WebAssembly under node, on the 32-channel XM of the benchmark's
# game packages, and the page's size as served, raw and compressed.
# Usage: bench-web.sh NATIVE_BUILD WEB_BUILD
set -eu
native=$1
web=$2
song=/usr/share/games/rafkill/music/song2.xm
n=$("$native/bench/speed/speed" "$song")
w=$(node --no-experimental-fetch "$web/bench/speed/speed.js" "$song")
size() { stat -c %s "$1"; }
packed() { gzip -9 -c "$1" | wc -c; }
python3 - "$n" "$w" <<PY
import json, sys
n, w = (json.loads(a) for a in sys.argv[1:3])
print("%-28s %10s %10s %8s" % ("", "native", "wasm", "ratio"))
for key, label in (("intro_ms", "intro frame (ms)"), ("reader_ms", "reader frame (ms)"),
                   ("song_x_realtime", "32-channel XM (x real time)")):
    print("%-28s %10.3f %10.3f %8.2f" % (label, n[key], w[key], w[key] / n[key]))
PY
for f in quillmark.wasm quillmark.js index.html; do
    printf '%-16s %9d bytes, %9d gzip-compressed\n' "$f" "$(size "$web/$f")" "$(packed "$web/$f")"
done
