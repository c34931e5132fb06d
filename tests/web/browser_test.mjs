// The browser build played as a phone would: a 915x412 touch screen in headless Chromium. It waits
// for the menu's first frame and checks its pixels, taps through to Level1, holds the accelerator
// with one finger and a steering button with another and watches the speed rise, hides the tab and
// finds the race paused, then pages the garage, reloads the page and finds the garage where it was
// left.
// node tests/web/browser_test.mjs BUILD_WEB_FOLDER   (exit 0 when every check passes)
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { serve } from '../../tools/serve-web.mjs';
import { driver, puppeteer } from './page_driver.mjs';

const folder = resolve(process.argv[2] || 'build-web');

let server, browser;
const profile = mkdtempSync(join(tmpdir(), 'beastway-browser-'));
let failures = 0;
let passes = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  ok ? ++passes : ++failures;
}
async function cleanUp() {
  if (browser) await browser.close().catch(() => {});
  if (server) server.close();
  rmSync(profile, { recursive: true, force: true });
}
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, async () => { await cleanUp(); process.exit(1); });
}

async function main() {
  const served = await serve(folder, 0);
  server = served.server;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required'],
  });
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log('page error:', e.message));
  await page.emulate({
    viewport: { width: 915, height: 412, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
      isLandscape: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
      'Chrome/120.0 Mobile Safari/537.36',
  });
  const touch = await page.createCDPSession();

  const inspect = (name) => page.evaluate((n) =>
    JSON.parse(Module.ccall('beastway_inspect', 'string', ['string'], [n])), name);
  const frames = () => page.evaluate(() => Module.frameCount || 0);
  const waitFrames = async (n) => {
    const target = (await frames()) + n;
    await page.waitForFunction((t) => (Module.frameCount || 0) >= t, { timeout: 20000 }, target);
  };
  const centre = async (name) => {
    const o = await inspect(name);
    if (!o.found || !o.active || !o.box) throw new Error(`${name} is not on screen`);
    return { x: o.box[0] + o.box[2] / 2, y: o.box[1] + o.box[3] / 2 };
  };
  // Fingers down on the named widgets, all at once, each with its own id.
  const press = async (names) => {
    const points = [];
    for (const [i, n] of names.entries()) points.push({ ...(await centre(n)), id: i + 1 });
    await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
    return points;
  };
  const lift = () => touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const tap = async (name) => {
    await press([name]);
    await waitFrames(2);
    await lift();
    await waitFrames(2);
  };
  const waitScene = (name) => page.waitForFunction((n) => {
    const o = JSON.parse(Module.ccall('beastway_inspect', 'string', ['string'], [n]));
    return o.found;
  }, { timeout: 20000 }, name);

  const start = Date.now();
  await page.goto(served.url);
  await page.waitForFunction(() => (Module.frameCount || 0) >= 1, { timeout: 30000 });
  const firstFrame = Date.now() - start;
  console.log(`first frame ${firstFrame} ms after the page was asked for`);
  await waitFrames(5);

  // The menu is drawn: many colours, not one blank fill.
  const colours = await driver(page, true).colours();
  if (process.env.BEASTWAY_WEB_SHOTS)
    await page.screenshot({ path: join(process.env.BEASTWAY_WEB_SHOTS, 'menu.png') });
  check(colours > 20, `the menu's first frame shows a picture (${colours} colours)`);
  check((await inspect('NextCar')).active, 'the garage menu is up');

  // Through the levels panel into the first race.
  await tap('LevelsButton');
  await tap('Level1Button');
  await waitScene('Forward');
  check((await inspect('Forward')).scene === 'Level1', 'a tap on Level1Button loads Level1');

  // The countdown ends after about 3.5 s; then one finger on the accelerator and one on the right
  // steering button.
  await page.waitForFunction(() => {
    const o = JSON.parse(Module.ccall('beastway_inspect', 'string', ['string'], ['CountPanel']));
    return o.found && !o.active;
  }, { timeout: 20000 });
  const speed = async () => parseFloat(((await inspect('SpeedText')).text || '0').replace(/[^0-9.]/g, '')) || 0;
  const before = await speed();
  await press(['Forward', 'SteerRight']);
  const framesBefore = await frames();
  await new Promise((r) => setTimeout(r, 3000));
  const fps = ((await frames()) - framesBefore) / 3;
  const during = await speed();
  if (process.env.BEASTWAY_WEB_SHOTS)
    await page.screenshot({ path: join(process.env.BEASTWAY_WEB_SHOTS, 'race.png') });
  await lift();
  console.log(`race frames: ${fps.toFixed(1)} a second in this browser`);
  check(during > before + 10, `two fingers drive the car: speed ${before} -> ${during}`);

  // The tab goes to the background and comes back: the race waits on its pause panel.
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, { timeout: 5000 }).catch(() => {});
  await new Promise((r) => setTimeout(r, 300));
  await page.bringToFront();
  await other.close();
  await waitFrames(3);
  check((await inspect('PausePanel')).active, 'hiding the tab pauses the race');

  // Back in the menu, page the garage once; the position survives a reload.
  await page.reload();
  await page.waitForFunction(() => (Module.frameCount || 0) >= 5, { timeout: 30000 });
  check((await inspect('NextCar')).active, 'a reload starts in the garage menu');
  const shownCar = async () => {
    for (const car of ['Bison', 'Moose', 'Heron', 'Gecko', 'Badger', 'Tapir', 'Ibex', 'Stoat'])
      if ((await inspect(car + 'Model')).active) return car;
    return 'none';
  };
  const first = await shownCar();
  await tap('NextCar');
  await waitFrames(10);
  const chosen = await shownCar();
  check(chosen !== first, `NextCar pages the garage: ${first} -> ${chosen}`);
  // The save reaches the browser's storage after the commit.
  await page.waitForFunction(() => (Module.savedCopies || 0) > 0, { timeout: 10000 });
  await page.reload();
  await page.waitForFunction(() => (Module.frameCount || 0) >= 5, { timeout: 30000 });
  const after = await shownCar();
  check(after === chosen, `after a reload the garage shows ${after} (chosen: ${chosen})`);
}

try {
  await main();
} catch (e) {
  check(false, e.stack || String(e));
} finally {
  await cleanUp();
}
console.log(`browser test: ${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
