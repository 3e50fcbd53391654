#!/bin/sh
# The browser build's speed against the native build's, in one run: the same speed program
# (bench/speed) natively, as WebAssembly under node and as WebAssembly in the headless browser the
# page's tests use, on the 32-channel XM of the benchmark's game packages, and the page's size as
# served, raw and compressed.
# Usage: bench-web.sh NATIVE_BUILD WEB_BUILD
set -eu
native=$1
web=$2
root=$(cd "$(dirname "$0")/.." && pwd)
song=/usr/share/games/rafkill/music/song2.xm
n=$("$native/bench/speed/speed" "$song")
w=$(node --no-experimental-fetch "$web/bench/speed/speed.js" "$song")
"$root/tools/web-test-packages.sh" "$web"
cp "$song" "$web/bench/speed/song.xm"
b=$(NODE_PATH="$web/test-web/node_modules" node "$root/bench/speed/browser.js" "$web/bench/speed")
size() { stat -c %s "$1"; }
packed() { gzip -9 -c "$1" | wc -c; }
python3 - "$n" "$w" "$b" <<PY
import json, sys
n, w, b = (json.loads(a) for a in sys.argv[1:4])
print("%-28s %9s %12s %6s %12s %6s" % ("", "native", "wasm, node", "ratio", "wasm, page", "ratio"))
for key, label in (("intro_ms", "intro frame (ms)"), ("reader_ms", "reader frame (ms)"),
                   ("song_x_realtime", "32-channel XM (x real time)")):
    print("%-28s %9.3f %12.3f %6.2f %12.3f %6.2f"
          % (label, n[key], w[key], w[key] / n[key], b[key], b[key] / n[key]))
PY
for f in quillmark.wasm quillmark.js index.html; do
    printf '%-16s %9d bytes, %9d gzip-compressed\n' "$f" "$(size "$web/$f")" "$(packed "$web/$f")"
done
