#!/bin/sh
# The README's pictures, rendered by quilltool from the program's own steps: the intro, the reader
# on both skins with a menu row hovered and the note bars up, and a long page mid-scroll. The same
# sources give the same pixels, so a test can tell when a committed picture has gone stale.
# Usage: screenshots.sh QUILLTOOL OUTDIR
set -eu
tool=$1
out=$2
shots="$(dirname "$0")/../docs/shots"
mkdir -p "$out"
"$tool" frame intro --time 12 --out "$out/intro.png"
for script in reader-grunge reader-carbon page-scrolled; do
    "$tool" frame reader --script "$shots/$script.txt" --out "$out/$script.png"
done
