// Debian's Chromium, headless, drawing WebGL 2 with SwiftShader (on the CPU, no GPU needed),
// driven through playwright-core (which brings no browser of its own). For the browser test and
// bench/web-fps.mjs. STACKSHOP_CHROMIUM names another binary.
import { chromium } from 'playwright-core';

export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.STACKSHOP_CHROMIUM || '/usr/bin/chromium',
    // The sandbox needs a user other than root.
    args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
  });
}
