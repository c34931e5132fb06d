// Drives the browser build's page in headless Chromium for the web tests: launching the browser,
// looking at the game's objects through beastway_inspect, tapping them with a finger, waiting for
// frames and scenes.
import { createRequire } from 'node:module';
import { homedir } from 'node:os';
import { join } from 'node:path';

const cache = process.env.BEASTWAY_WEB_CACHE ||
  join(process.env.XDG_CACHE_HOME || join(homedir(), '.cache'), 'beastway-web');
export const puppeteer = createRequire(join(cache, 'package.json'))('puppeteer-core');

export function launch(profile) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required'],
  });
}

// A phone held sideways: 844x390 CSS pixels at three device pixels each, touch only.
export const phone = {
  viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    isLandscape: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/120.0 Mobile Safari/537.36',
};

export function driver(page, touch) {
  const inspect = (name) => page.evaluate((n) =>
    JSON.parse(Module.ccall('beastway_inspect', 'string', ['string'], [n])), name);
  const frames = () => page.evaluate(() => Module.frameCount || 0);
  const waitFrames = async (n) => {
    const target = (await frames()) + n;
    await page.waitForFunction((t) => (Module.frameCount || 0) >= t, { timeout: 20000 }, target);
  };
  const firstFrame = () =>
    page.waitForFunction(() => (Module.frameCount || 0) >= 1, { timeout: 30000 });
  const centre = async (name) => {
    const o = await inspect(name);
    if (!o.found || !o.active || !o.box) throw new Error(`${name} is not on screen`);
    return { x: o.box[0] + o.box[2] / 2, y: o.box[1] + o.box[3] / 2 };
  };
  const tap = async (name) => {
    await touch.send('Input.dispatchTouchEvent',
      { type: 'touchStart', touchPoints: [{ ...(await centre(name)), id: 1 }] });
    await waitFrames(2);
    await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await waitFrames(2);
  };
  const waitScene = (name) => page.waitForFunction((n) =>
    JSON.parse(Module.ccall('beastway_inspect', 'string', ['string'], [n])).found,
  { timeout: 20000 }, name);
  const waitActive = (name, active = true) => page.waitForFunction((n, a) =>
    JSON.parse(Module.ccall('beastway_inspect', 'string', ['string'], [n])).active === a,
  { timeout: 20000 }, name, active);
  // How many colours a screenshot of the page shows (a drawn scene has many, a blank fill one).
  const colours = async () => {
    const shot = await page.screenshot({ encoding: 'base64' });
    return page.evaluate(async (data) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      const seen = new Set();
      for (let i = 0; i < px.length; i += 4 * 97)
        seen.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | px[i + 2] >> 3);
      return seen.size;
    }, shot);
  };
  return { inspect, frames, waitFrames, firstFrame, tap, waitScene, waitActive, colours };
}
