// Frame rate of the web build in headless Chromium drawing with SwiftShader (no GPU), at
// 540 x 960, pixel ratio 1. Run it under `taskset -c 0,1` for the two-core figure (bench/web-fps.sh
// does). The game is started and the player walks back and forth with the arrow keys while the
// page's animation frames are counted: each one is one game frame.
//
//   node bench/web-fps.mjs [WEB_DIR] [SECONDS]
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium } from '../tests/web/chromium.mjs';
import { serve } from '../tests/web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));

const webDir = resolve(process.argv[2] || join(here, '..', 'build', 'web'));
const seconds = Number(process.argv[3] || 10);

const { server, url } = await serve(webDir);
const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
  const state = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._stackshop_state())));
  await page.goto(url);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, null, { timeout: 60000 });
  await page.mouse.click(270, 480);
  for (let i = 0; i < 100 && (await state()).gameState !== 'InGame'; ++i) await page.waitForTimeout(100);
  const renderer = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
  });
  await page.waitForTimeout(2000);  // warm up: shaders compiled, caches full
  let key = 'ArrowRight';
  await page.keyboard.down(key);
  const counting = page.evaluate((ms) => new Promise((done) => {
    let frames = 0;
    const start = performance.now();
    const tick = (now) => {
      if (now - start >= ms) return done({ frames, ms: now - start });
      ++frames;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }), seconds * 1000);
  const turns = setInterval(async () => {
    await page.keyboard.up(key);
    key = key === 'ArrowRight' ? 'ArrowLeft' : 'ArrowRight';
    await page.keyboard.down(key);
  }, 1500);
  const { frames, ms } = await counting;
  clearInterval(turns);
  const fps = (frames * 1000) / ms;
  console.log(`web: ${frames} frames in ${(ms / 1000).toFixed(1)} s: ${fps.toFixed(1)} frames per second ` +
              `(540x960, ${renderer})`);
} finally {
  await browser.close();
  server.close();
}
