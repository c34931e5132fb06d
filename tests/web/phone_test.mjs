// The browser build as an app on a phone's home screen, in headless Chromium at 844x390 CSS pixels
// (three device pixels each): a first visit's bytes over the wire, that the page is installable,
// the canvas at most two pixels a CSS pixel and the render scale's sizes, the battery saver's
// frame cap, every control a finger presses at least 44 CSS pixels both ways, tilt to steer, that
// a hidden tab holds the sound and one tap brings back race and sound, that it opens and draws
// with the server stopped after one visit, that a new build is offered and replaces the old one's
// cache, and that storage the browser refuses is said on screen.
// node tests/web/phone_test.mjs BUILD_WEB_FOLDER   (exit 0 when every check passes)
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { serve } from '../../tools/serve-web.mjs';
import { driver, launch, phone } from './page_driver.mjs';

const folder = resolve(process.argv[2] || 'build-web');
const kWireBudget = 3.5e6;
const kThumb = 44;

let server, browser;
const profile = mkdtempSync(join(tmpdir(), 'beastway-phone-'));
const nextBuild = mkdtempSync(join(tmpdir(), 'beastway-next-'));
let failures = 0;
let passes = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  ok ? ++passes : ++failures;
}
function stopServer() {
  if (!server) return;
  server.close();
  server.closeAllConnections();
  server = null;
}
async function cleanUp() {
  if (browser) await browser.close().catch(() => {});
  stopServer();
  rmSync(profile, { recursive: true, force: true });
  rmSync(nextBuild, { recursive: true, force: true });
}
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, async () => { await cleanUp(); process.exit(1); });
}

const soundStates = (page) => page.evaluate(() => {
  const al = window.AL;
  if (!al || !al.contexts) return [];
  return Object.values(al.contexts).filter((c) => c && c.audioCtx).map((c) => c.audioCtx.state);
});

// Every pointer target on screen smaller than a thumb, with its size in CSS pixels.
const smallTargets = (page) => page.evaluate((least) => {
  const all = JSON.parse(Module.ccall('beastway_targets', 'string', [], []));
  return all.filter((t) => t.box[2] < least || t.box[3] < least)
    .map((t) => `${t.name} ${t.box[2].toFixed(1)}x${t.box[3].toFixed(1)}`);
}, kThumb);

async function main() {
  let served = await serve(folder, 0);
  server = served.server;
  const port = Number(new URL(served.url).port);
  browser = await launch(profile);
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log('page error:', e.message));
  await page.emulate(phone);
  const touch = await page.createCDPSession();
  const game = driver(page, touch);

  // A first visit: the game's files arrive compressed, once, and pass into the offline cache.
  await page.goto(served.url);
  await game.firstFrame();
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    for (const n of names) {
      const kept = (await (await caches.open(n)).keys()).map((r) => r.url);
      if (kept.some((u) => u.endsWith('beastway.data')) && kept.some((u) => u.endsWith('beastway.wasm')))
        return true;
    }
    return false;
  }, { timeout: 20000, polling: 250 });
  const wire = server.bytesSent;
  const raw = ['beastway.js', 'beastway.wasm', 'beastway.data']
    .reduce((n, f) => n + readFileSync(join(folder, f)).length, 0);
  console.log(`first visit: ${(wire / 1e6).toFixed(2)} MB over the wire (${(raw / 1e6).toFixed(2)} MB uncompressed game files)`);
  check(wire <= kWireBudget, `a first visit brings at most ${kWireBudget / 1e6} MB (${(wire / 1e6).toFixed(2)} MB)`);

  const { installabilityErrors } = await touch.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0,
    `the page is installable (${JSON.stringify(installabilityErrors.map((e) => e.errorId))})`);
  const manifest = await touch.send('Page.getAppManifest');
  check(manifest.errors.length === 0 && /"display": "fullscreen"/.test(manifest.data),
    `the manifest reads without errors (${manifest.errors.map((e) => e.message).join('; ')})`);

  const canvas = await page.evaluate(() => [document.getElementById('canvas').width,
    window.innerWidth]);
  check(canvas[0] <= 2 * canvas[1], `on a ${phone.viewport.deviceScaleFactor}x phone the canvas ` +
    `draws at most 2 pixels a CSS pixel: ${canvas[0]} for ${canvas[1]}`);
  check(await page.evaluate(() => getComputedStyle(document.getElementById('storage')).display === 'none'),
    'no storage notice where the browser keeps the progress');

  // Every finger target of the garage, its panels and a race, at the phone's size.
  let small = await smallTargets(page);
  for (const [open, close] of [['LevelsButton', 'LevelsBackButton'], ['SettingsButton', 'SettingsCloseButton']]) {
    await game.tap(open);
    await game.waitFrames(3);
    small = small.concat(await smallTargets(page));
    for (const tab of ['SettingsPageControls', 'SettingsPageDisplay', 'SettingsPageGame']) {
      if (open !== 'SettingsButton') break;
      await game.tap(tab);
      await game.waitFrames(2);
      small = small.concat(await smallTargets(page));
    }
    await game.tap(close);
  }

  // The render scale setting: a share of the device's own pixels (3 a CSS pixel here).
  await game.tap('SettingsButton');
  await game.tap('SettingsPageDisplay');
  const widths = [];
  for (let i = 0; i < 4; ++i) {
    await game.tap('SettingsScaleButton');
    await game.waitFrames(3);
    widths.push(await page.evaluate(() => document.getElementById('canvas').width));
  }
  // The battery saver: every second display frame (30 a second on this 60 Hz display).
  const rate = async () => {
    const before = await game.frames();
    await new Promise((r) => setTimeout(r, 2000));
    return ((await game.frames()) - before) / 2;
  };
  const full = await rate();
  await game.tap('SettingsBatteryButton');
  const saving = await rate();
  await game.tap('SettingsBatteryButton');
  // This software-drawn browser may not reach 60 at all: the cap is what is checked.
  check(saving <= 31, `the battery saver draws at most 30 frames a second: ${full} -> ${saving}`);
  await game.tap('SettingsCloseButton');
  const dpr = phone.viewport.deviceScaleFactor;
  const expected = [1, 0.75, 0.5].map((s) => Math.floor(844 * dpr * s)).concat([844 * 2]);
  check(widths.every((w, i) => Math.abs(w - expected[i]) <= 1),
    `the render scale (100%, 75%, 50%, Auto) sizes the canvas: ${widths} (${expected})`);

  // The race: a hidden tab holds the sound with the race; one tap on Resume brings both back.
  await game.tap('LevelsButton');
  await game.tap('Level1Button');
  await game.waitScene('Forward');
  await game.waitActive('CountPanel', false);
  small = small.concat(await smallTargets(page));
  check(small.length === 0, `every finger target is at least ${kThumb} CSS px both ways (${small.join(', ') || 'all'})`);
  check((await soundStates(page)).includes('running'), `the race plays sound (${await soundStates(page)})`);
  // Tilt to steer (Controls): with the phone's motion sensor reporting, the steering buttons go
  // and the tilt is read in the screen's frame (the phone held sideways, turned 14 degrees right).
  const targetNames = async () => (await page.evaluate(() =>
    JSON.parse(Module.ccall('beastway_targets', 'string', [], [])))).map((t) => t.name);
  check((await targetNames()).includes('SteerLeft'), 'the steering buttons show while tilt is off');
  await game.tap('PauseButton');
  await game.tap('PauseSettingsButton');
  await game.tap('SettingsPageControls');
  await game.tap('SettingsTiltButton');
  await game.tap('SettingsCloseButton');
  await game.tap('ResumeButton');
  const turned = await page.evaluate(() => {
    const a = ((screen.orientation && screen.orientation.angle) || 0) * Math.PI / 180;
    const t = 14 * Math.PI / 180;
    // Gravity's reaction (up) in the screen's frame, turned back into the device's.
    const sx = -9.81 * Math.sin(t), sy = 9.81 * Math.cos(t);
    const x = sx * Math.cos(a) + sy * Math.sin(a), y = -sx * Math.sin(a) + sy * Math.cos(a);
    window.dispatchEvent(new DeviceMotionEvent('devicemotion',
      { accelerationIncludingGravity: { x, y, z: 0 } }));
    return Module.tiltDegrees;
  });
  await game.waitFrames(3);
  const withTilt = await targetNames();
  check(Math.abs(turned - 14) < 0.01 && !withTilt.includes('SteerLeft') &&
    !withTilt.includes('SteerRight') && withTilt.includes('Forward'),
  `tilt on: read as ${turned.toFixed(2)} degrees, the steering buttons gone, the pedals there`);

  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, { timeout: 5000 });
  const hidden = await soundStates(page);
  check(hidden.length > 0 && hidden.every((s) => s === 'suspended'), `a hidden tab holds the sound (${hidden})`);
  await page.bringToFront();
  await other.close();
  await game.waitFrames(5);
  const back = await soundStates(page);
  check((await game.inspect('PausePanel')).active && back.every((s) => s === 'suspended'),
    `back on the tab, the race waits on its pause panel, silent (${back})`);
  small = await smallTargets(page);
  check(small.length === 0, `the pause panel's targets are at least ${kThumb} CSS px (${small.join(', ') || 'all'})`);
  await game.tap('ResumeButton');
  await game.waitFrames(5);
  const resumed = await soundStates(page);
  check(!(await game.inspect('PausePanel')).active && resumed.every((s) => s === 'running'),
    `one tap on Resume brings back the race and its sound (${resumed})`);

  // Offline: the server stops, the page opens again from the device and draws.
  stopServer();
  await page.reload();
  await game.firstFrame();
  await game.waitFrames(5);
  const offline = await game.colours();
  check(offline > 20 && (await game.inspect('NextCar')).active,
    `with the server stopped the page opens and draws the garage (${offline} colours)`);

  // A new build on the same address: offered once its files are here; the tap moves to it and
  // the old build's cache goes.
  cpSync(folder, nextBuild, { recursive: true });
  const oldVersion = await page.evaluate(() => window.beastwayBuild.version);
  const newVersion = oldVersion + 'next';
  for (const f of ['sw.js', 'files.js']) {
    const file = join(nextBuild, f);
    writeFileSync(file, readFileSync(file, 'utf8').replace(oldVersion, newVersion));
  }
  served = await serve(nextBuild, port);
  server = served.server;
  await page.reload();
  await game.firstFrame();
  await page.waitForFunction(() => getComputedStyle(document.getElementById('update')).display !== 'none',
    { timeout: 30000 });
  check(await page.evaluate(() => window.beastwayBuild.version) === oldVersion,
    'a new build waits for the tap: the page still runs the old one');
  const reloaded = page.waitForNavigation({ timeout: 20000 });
  await page.click('#update');
  await reloaded;
  await game.firstFrame();
  const after = await page.evaluate(async () => [window.beastwayBuild.version, await caches.keys()]);
  check(after[0] === newVersion && after[1].length === 1 && after[1][0] === 'beastway-' + newVersion,
    `a tap on the banner runs the new build, its cache alone kept (${after[1]})`);
  stopServer();

  // Storage refused (as some private modes do): the game plays, and says progress is not kept.
  served = await serve(folder, 0);
  server = served.server;
  const incognito = await browser.createBrowserContext();
  const refused = await incognito.newPage();
  await refused.emulate(phone);
  await refused.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = function () {
      throw new DOMException('The user denied permission to access the database.', 'SecurityError');
    };
  });
  await refused.goto(served.url);
  await driver(refused, null).firstFrame();
  const notice = await refused.evaluate(() => {
    const n = document.getElementById('storage');
    return getComputedStyle(n).display !== 'none' ? n.textContent : '';
  });
  check(notice === 'Progress will not be kept on this device', `storage refused is said on screen ("${notice}")`);
  await incognito.close();
}

try {
  await main();
} catch (e) {
  check(false, e.stack || String(e));
} finally {
  await cleanUp();
}
console.log(`phone test: ${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
