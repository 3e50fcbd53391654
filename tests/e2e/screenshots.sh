#!/bin/bash
# The README's pictures in docs/ are what quilltool renders from today's sources, pixel for pixel.
# Usage: screenshots.sh QUILLTOOL
set -u
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
docs="$(dirname "$0")/../../docs"
"$(dirname "$0")/../../tools/screenshots.sh" "$1" "$fresh" || { echo "FAIL: rendering"; exit 1; }
status=0
for picture in "$fresh"/*.png; do
    name=$(basename "$picture")
    if [ ! -e "$docs/$name" ] ||
        [ "$(convert "$picture" rgb:- | md5sum)" != "$(convert "$docs/$name" rgb:- | md5sum)" ]; then
        echo "FAIL: docs/$name is stale: run make screenshots"
        status=1
    fi
done
[ "$(ls "$docs"/*.png | wc -l)" -eq "$(ls "$fresh"/*.png | wc -l)" ] ||
    { echo "FAIL: docs/ holds pictures that make screenshots does not make"; status=1; }
[ $status -eq 0 ] && echo "screenshots: all current"
exit $status
