// The browser build's last step: node tools/pack-web.mjs BUILD_WEB_FOLDER SOURCE_WEB_FOLDER
// Copies the page's own files beside the game's, keeps a Brotli (.br) and a gzip (.gz) copy of
// the script, WebAssembly and data files for servers to send compressed, and writes the offline
// worker (sw.js) and the page's file list (files.js) for this build, named for its content.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [out, source] = process.argv.slice(2);
if (!out || !source) {
  console.error('usage: node tools/pack-web.mjs BUILD_WEB_FOLDER SOURCE_WEB_FOLDER');
  process.exit(2);
}

// The page's shell: small, fetched by the worker when it is first installed.
const copied = ['index.html', 'page.js', 'offline.js', 'loader.js', 'manifest.webmanifest'];
mkdirSync(join(out, 'icons'), { recursive: true });
for (const f of copied) copyFileSync(join(source, f), join(out, f));
const icons = readdirSync(join(source, 'icons')).filter((f) => f.endsWith('.png')).sort();
for (const f of icons) copyFileSync(join(source, 'icons', f), join(out, 'icons', f));

// The game itself: the page loads these with its progress bar; servers send them compressed.
const game = ['beastway.js', 'beastway.wasm', 'beastway.data'];
for (const f of game) {
  const file = join(out, f);
  const made = statSync(file).mtimeMs;
  const fresh = (copy) => {
    try {
      return statSync(copy).mtimeMs >= made;
    } catch {
      return false;
    }
  };
  const body = readFileSync(file);
  if (!fresh(file + '.br'))
    writeFileSync(file + '.br', brotliCompressSync(body, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length },
    }));
  if (!fresh(file + '.gz')) writeFileSync(file + '.gz', gzipSync(body, { level: 9 }));
}

// One name for this build's files: a digest of all of them, in a fixed order.
const shell = [...copied, 'files.js', ...icons.map((f) => 'icons/' + f)];
const sizes = Object.fromEntries(game.map((f) => [f, statSync(join(out, f)).size]));
const digest = createHash('sha256');
for (const f of [...copied, ...icons.map((f) => 'icons/' + f), ...game]) {
  digest.update(f + '\0');
  digest.update(readFileSync(join(out, f)));
}
const version = digest.digest('hex').slice(0, 16);

writeFileSync(join(out, 'files.js'),
  '// Written by tools/pack-web.mjs: this build\'s name and the sizes of the files the page loads.\n' +
  `window.beastwayBuild = ${JSON.stringify({ version, sizes })};\n`);
const worker = readFileSync(join(source, 'sw.js'), 'utf8');
const list = JSON.stringify({ version, shell, game });
const marker = /\/\* build files \*\/ \{[^\n]*\}/;
if (!marker.test(worker)) {
  console.error(`${join(source, 'sw.js')}: the build files' marker is missing`);
  process.exit(1);
}
writeFileSync(join(out, 'sw.js'), worker.replace(marker, () => list));
const wire = game.reduce((n, f) => n + statSync(join(out, f + '.br')).size, 0);
console.log(`web: build ${version}, game files ${(wire / 1e6).toFixed(2)} MB as Brotli`);
