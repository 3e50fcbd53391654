#!/bin/sh
# The npm packages that drive the headless browser (tests/web/package.json, pinned by its lock
# file), installed into BUILD_DIR/test-web/node_modules, for the page's tests and its benchmark.
# Usage: web-test-packages.sh BUILD_DIR
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
packages="$1/test-web"
mkdir -p "$packages"
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$packages/"
(cd "$packages" && npm ci --no-audit --no-fund --loglevel=error)
