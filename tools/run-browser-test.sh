#!/usr/bin/env bash
# Runs a browser test (default tests/web/browser_test.mjs; or the one named, e.g. phone_test.mjs)
# on the web build named by BEASTWAY_WEB_BUILD (make test sets it); skips (exit 77) when there is
# none.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
web=${BEASTWAY_WEB_BUILD:-$root/build-web}
if [ ! -f "$web/beastway.wasm" ] || [ ! -f "$web/index.html" ]; then
  echo "no browser build in $web: 'make web' makes one"
  exit 77
fi
exec node "$root/tests/web/${1:-browser_test.mjs}" "$web"
