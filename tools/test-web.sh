#!/bin/sh
# The browser build's tests: the unit tests compiled to WebAssembly, run under node by ctest, then
# the page end to end in the system's headless browser (tests/web/flow.js), against the native
# quilltool in build/. The tests' npm packages are installed into the build folder as pinned.
# Usage: test-web.sh BUILD_DIR [JOBS]
set -eu
build=$1
jobs=${2:-2}
root=$(cd "$(dirname "$0")/.." && pwd)
export NODE_PATH=/usr/share/nodejs
cmake --build "$build" -j "$jobs" --target web_unit_tests
ctest --test-dir "$build" --output-on-failure -j "$jobs"
"$root/tools/web-test-packages.sh" "$build"
NODE_PATH="$build/test-web/node_modules" node "$root/tests/web/flow.js" "$build" "$root/build/quilltool"
