// The web build in the real browser: Debian's Chromium, headless, drawing WebGL 2 with
// SwiftShader, driven through playwright-core (which brings no browser of its own).
//
//   node browser-test.mjs [WEB_DIR]      (default: build/web of this checkout)
//
// A phone (portrait, pixel ratio 2, touch): the page fills the screen at the device's pixel
// ratio; the main menu is drawn; a tap starts the game and the sound; a finger drags the floating
// joystick and the player walks; the saved money and level are back after a reload and in a new
// tab. A desktop window: the mouse starts the game, the arrow keys and a mouse drag walk. A
// browser that refuses to store: the HUD says so and the game goes on. Any console error, page
// error or failed request fails the test.
//
// The game's state comes from the page's state dump (the desktop's `dump` document); the picture
// from screenshots, decoded in the page. The camera follows the player, so walking shows as the
// store sliding under a player who stays in the middle of the screen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium } from './chromium.mjs';
import { serve } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const webDir = resolve(process.argv[2] || join(here, '..', '..', 'build', 'web'));
const saveKey = 'stackshop-save';
// A save as the page writes it (SnapshotPrefs): money and a level the game can't reach by itself
// in a few seconds of play, so their coming back is the save's doing. Its tutorial is done (a
// tutorial that starts over hands the player its own starting money instead).
const seededSave = JSON.stringify({ stackshop: 1, values: { CurrencyInt: 1230, CurrentLevelInt: 3, Tutorial: 6 } });

let server, url, browser;

before(async () => {
  assert.ok(existsSync(join(webDir, 'index.html')), `${webDir}/index.html is missing: run make web`);
  ({ server, url } = await serve(webDir));
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page that records every console error, page error and failed request.
async function openPage(context) {
  const page = await context.newPage();
  page.problems = [];
  page.on('console', (m) => { if (m.type() === 'error') page.problems.push(`console error: ${m.text()}`); });
  page.on('pageerror', (e) => page.problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => page.problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on('response', (r) => { if (r.status() >= 400) page.problems.push(`HTTP ${r.status()}: ${r.url()}`); });
  await page.goto(url);
  return page;
}

function noProblems(page) {
  assert.deepEqual(page.problems, [], 'the page logged errors');
}

const state = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._stackshop_state())));

async function waitForState(page, what, check, timeout = 30000) {
  const until = Date.now() + timeout;
  let last;
  for (;;) {
    last = await page.evaluate(() =>
      typeof Module !== 'undefined' && Module.calledRun ? JSON.parse(Module.UTF8ToString(Module._stackshop_state())) : null);
    if (last && check(last)) return last;
    if (Date.now() > until) {
      assert.fail(`timed out waiting for ${what}; last state: ${last ? JSON.stringify({ gameState: last.gameState, frame: last.frame }) : 'not started'}; ${page.problems.join('; ')}`);
    }
    await page.waitForTimeout(100);
  }
}

// Frames pass with the page's animation frames: wait for a few more to have been drawn.
async function framesPass(page, n) {
  const from = (await state(page)).frame;
  await waitForState(page, `${n} frames`, (s) => s.frame >= from + n);
}

// What a screenshot shows, decoded in the page: per region (fractions of the screen), the number
// of pixels matching each colour test, and how many distinct colours the picture has.
async function look(page, regions = {}) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async ({ png, regions }) => {
    const img = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const { data, width, height } = g.getImageData(0, 0, img.width, img.height);
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4) colours.add((data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | data[i + 2] >> 3);
    const tests = {
      yellow: (r, gr, b) => r > 200 && gr > 160 && b < 130,        // the title
      blue: (r, gr, b) => b > 150 && r < 90 && gr < 140,           // the player's shirt
      red: (r, gr, b) => r > 110 && gr < 60 && b < 60,             // the save notice
      white: (r, gr, b) => r > 225 && gr > 225 && b > 232,          // texts, the joystick knob
    };
    const counts = {};
    for (const [name, [x0, y0, x1, y1, colour]] of Object.entries(regions)) {
      let n = 0;
      for (let y = Math.floor(y0 * height); y < Math.floor(y1 * height); ++y)
        for (let x = Math.floor(x0 * width); x < Math.floor(x1 * width); ++x) {
          const i = (y * width + x) * 4;
          if (tests[colour](data[i], data[i + 1], data[i + 2])) ++n;
        }
      counts[name] = n;
    }
    return { width, height, colours: colours.size, counts, pixels: Array.from(data) };
  }, { png, regions });
}

// The share of pixels that changed clearly between two looks.
function changed(a, b) {
  let n = 0;
  for (let i = 0; i < a.pixels.length; i += 4) {
    const d = Math.abs(a.pixels[i] - b.pixels[i]) + Math.abs(a.pixels[i + 1] - b.pixels[i + 1]) + Math.abs(a.pixels[i + 2] - b.pixels[i + 2]);
    if (d > 48) ++n;
  }
  return n / (a.pixels.length / 4);
}

test('on a phone: menu, tap, finger joystick, and the save after a reload and in a new tab', async (t) => {
  // A small phone's screen, so SwiftShader fills no more pixels than in the desktop window.
  const W = 270, H = 480;
  const context = await browser.newContext({ viewport: { width: W, height: H }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await context.addInitScript(([key, save]) => { if (!localStorage.getItem(key)) localStorage.setItem(key, save); }, [saveKey, seededSave]);
  const page = await openPage(context);
  const touch = await context.newCDPSession(page);
  const finger = (type, x, y) => touch.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });

  await t.test('the canvas fills the screen at the device pixel ratio, with nothing around it', async () => {
    await waitForState(page, 'the main menu', (s) => s.gameState === 'MainMenu');
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height, pw: c.width, ph: c.height, scrollH: document.documentElement.scrollHeight,
               others: [...document.body.children].filter((e) => e !== c && e.tagName !== 'SCRIPT' && e.textContent.trim() !== '').length };
    });
    assert.deepEqual(box, { x: 0, y: 0, w: W, h: H, pw: 2 * W, ph: 2 * H, scrollH: H, others: 0 });
  });

  await t.test('the main menu is drawn: the title over the store, not a blank screen', async () => {
    await framesPass(page, 5);
    const menu = await look(page, { title: [0.15, 0.15, 0.85, 0.28, 'yellow'], player: [0.4, 0.4, 0.6, 0.62, 'blue'] });
    assert.ok(menu.colours > 40, `only ${menu.colours} colours on screen`);
    assert.ok(menu.counts.title > 800, `the title's yellow: ${menu.counts.title} pixels`);
    assert.ok(menu.counts.player > 300, `the player's blue: ${menu.counts.player} pixels`);
    const s = await state(page);
    assert.equal(s.currency, 1230);
    assert.equal(s.level, 3);
  });

  // Browsers keep a page's sound off until the user touches it (how strictly depends on their
  // autoplay rules, and the test driver's page may count as touched already): after the first
  // tap it must be on.
  await t.test('a tap starts the game, and the sound with it', async () => {
    await finger('touchStart', W / 2, H / 2);
    await finger('touchEnd');
    await waitForState(page, 'the game', (s) => s.gameState === 'InGame');
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 });
  });

  await t.test('a finger drags the floating joystick and the player walks that way', async () => {
    await framesPass(page, 3);
    const before = await state(page);
    const still = await look(page);
    await finger('touchStart', W / 2, 0.66 * H);
    for (let i = 1; i <= 8; ++i) {
      await finger('touchMove', W / 2 + i * 0.03 * W, 0.66 * H);
      await page.waitForTimeout(16);
    }
    await framesPass(page, 3);
    const held = await look(page, { knob: [0.6, 0.6, 0.8, 0.72, 'white'] });
    await page.waitForTimeout(1000);
    await finger('touchEnd');
    await framesPass(page, 3);
    const after = await state(page);
    const walked = await look(page, { player: [0.4, 0.4, 0.6, 0.62, 'blue'] });
    const dx = after.player.position[0] - before.player.position[0];
    const dz = after.player.position[2] - before.player.position[2];
    assert.ok(held.counts.knob > 200, `the joystick's knob under the finger: ${held.counts.knob} white pixels`);
    assert.ok(dx > 1.0 && Math.abs(dz) < 0.5 * dx, `the player walked right: dx ${dx.toFixed(2)}, dz ${dz.toFixed(2)}`);
    assert.ok(changed(still, walked) > 0.01, `the store slid under the player: ${(100 * changed(still, walked)).toFixed(1)}% of pixels changed`);
    assert.ok(walked.counts.player > 300, 'the camera kept the player in the middle of the screen');
    const stopped = (await state(page)).player.position;
    await framesPass(page, 5);
    assert.deepEqual((await state(page)).player.position, stopped, 'the player stops when the finger lifts');
  });

  // Leaving the page also saves what the store keeps for that moment: the bills on its register.
  const saved = { ...(await state(page)).prefs, CashRegisterMoneyAmount: 0 };

  await t.test('after a reload the saved money and level are back', async () => {
    await page.reload();
    const s = await waitForState(page, 'the main menu after the reload', (x) => x.gameState === 'MainMenu');
    assert.equal(s.currency, 1230);
    assert.equal(s.level, 3);
    assert.deepEqual(s.prefs, saved);
  });

  await t.test('a closed tab keeps them too', async () => {
    noProblems(page);
    await page.close();
    const again = await openPage(context);
    const s = await waitForState(again, 'the main menu in a new tab', (x) => x.gameState === 'MainMenu');
    assert.equal(s.currency, 1230);
    assert.equal(s.level, 3);
    assert.deepEqual(s.prefs, saved);
    noProblems(again);
  });
  await context.close();
});

test('on a desktop: the mouse starts the game, the keys and a mouse drag walk', async () => {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await openPage(context);
  await waitForState(page, 'the main menu', (s) => s.gameState === 'MainMenu');
  const box = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  assert.deepEqual(box, [540, 960]);
  await page.mouse.click(270, 480);
  await waitForState(page, 'the game', (s) => s.gameState === 'InGame');

  let from = (await state(page)).player.position;
  await page.keyboard.down('ArrowUp');
  await page.waitForTimeout(800);
  await page.keyboard.up('ArrowUp');
  await framesPass(page, 3);
  let to = (await state(page)).player.position;
  assert.ok(to[2] - from[2] > 0.8, `the up arrow walked the player forward: dz ${(to[2] - from[2]).toFixed(2)}`);

  from = to;
  await page.mouse.move(270, 600);
  await page.mouse.down();
  await page.mouse.move(190, 600, { steps: 6 });
  await page.waitForTimeout(800);
  await page.mouse.up();
  await framesPass(page, 3);
  to = (await state(page)).player.position;
  assert.ok(from[0] - to[0] > 0.8, `a drag to the left walked the player left: dx ${(to[0] - from[0]).toFixed(2)}`);
  noProblems(page);
  await context.close();
});

test('a browser that refuses to store: the HUD says so and the game goes on', async () => {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  await context.addInitScript(() => {
    Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  });
  const page = await openPage(context);
  await waitForState(page, 'the main menu', (s) => s.gameState === 'MainMenu');
  await framesPass(page, 3);
  const shown = await look(page, { notice: [0.05, 0.1, 0.95, 0.16, 'red'] });
  assert.ok(shown.counts.notice > 5000, `the notice strip: ${shown.counts.notice} red pixels`);
  await page.mouse.click(270, 480);
  await waitForState(page, 'the game', (s) => s.gameState === 'InGame');
  noProblems(page);
  await context.close();
});
