#!/usr/bin/env bash
# Runs a browser test (tests/web/browser_test.mjs, or the one named: phone_test.mjs) on a web
# build. `make test` names the build it has just made in BEASTWAY_WEB_BUILD: then the test
# fails, saying what is missing, when the build, node, Chromium or the browser driver is not
# there. Run without it (ctest on its own), it plays build-web/ where
# 'make web' made one, and is skipped (exit 77) where none was asked for.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
web=${BEASTWAY_WEB_BUILD:-$root/build-web}
cache=${BEASTWAY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/beastway-web}
chromium=${CHROMIUM:-/usr/bin/chromium}
if [ -z "${BEASTWAY_WEB_BUILD:-}" ] && [ ! -e "$web" ]; then
  echo "browser test: skipped: no browser build in $web ('make web' makes one)"
  exit 77
fi
missing=()
[ -f "$web/beastway.wasm" ] && [ -f "$web/index.html" ] || missing+=("the browser build in $web")
command -v node >/dev/null || missing+=("node")
[ -x "$chromium" ] || missing+=("Chromium at $chromium")
[ -f "$cache/node_modules/puppeteer-core/package.json" ] || missing+=("puppeteer-core in $cache")
if [ ${#missing[@]} -gt 0 ]; then
  printf 'browser test: missing %s\n' "${missing[@]}"
  echo "browser test: 'make web' sets them up and builds the page"
  exit 1
fi
exec node "$root/tests/web/${1:-browser_test.mjs}" "$web"
