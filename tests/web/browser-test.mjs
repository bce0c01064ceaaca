// The browser build in Debian's headless Chromium: serves the site on 127.0.0.1, checks that
// the title is drawn, that space starts the game and the arrows move player 0, that nothing
// is logged as an error, that the gl renderer runs on WebGL2, that scripted fixed-step runs end
// on the pictures of the native build's soft and gl renderers, and that a browser without
// WebGL shows and plays the game with the software renderer through a 2D canvas.
//   node browser-test.mjs SITE_DIR NATIVE_TESSARY INPUT_SCRIPT [SCREENSHOT.png]
import { mkdtemp } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { serveSite } from '../../web/serve.mjs';

const [siteDir, nativeGame, inputScript, screenshotPath] = process.argv.slice(2);
if (!siteDir || !nativeGame || !inputScript) {
  console.error('usage: node browser-test.mjs SITE_DIR NATIVE_TESSARY INPUT_SCRIPT [SCREENSHOT.png]');
  process.exit(2);
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// The native build's pictures of the same scripted runs, for the determinism check.
const work = await mkdtemp(path.join(tmpdir(), 'tessary-web-'));
const scriptedRun = { step: 33, frames: 47 };
const served = { '/test/input.txt': inputScript };
for (const renderer of ['soft', 'gl']) {
  const png = path.join(work, `native-${renderer}.png`);
  execFileSync(nativeGame, ['--headless', '--renderer', renderer, '--mute', '--step', String(scriptedRun.step),
    '--frames', String(scriptedRun.frames), '--input', inputScript, '--screenshot', png], { stdio: 'inherit' });
  served[`/test/native-${renderer}.png`] = png;
}

const server = await serveSite(siteDir, 0, served);
const origin = `http://127.0.0.1:${server.address().port}`;

const quietBrowser = ['--no-sandbox', '--autoplay-policy=no-user-gesture-required',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'];
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...quietBrowser],
});

// The page lays the canvas out at 640 x 360 CSS pixels in a window of 800 x 510.
async function openPage(query, beforeLoad, viewport = { width: 1280, height: 860 }, on = browser) {
  const page = await on.newPage();
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.setViewport(viewport);
  await page.goto(`${origin}/index.html${query}`);
  return { page, errors };
}

// What the canvas shows, reduced to 640 x 360 RGB by the browser.
async function canvasPixels(page) {
  return page.evaluate(() => {
    const shown = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = 640;
    copy.height = 360;
    const context = copy.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(shown, 0, 0, 640, 360);
    return Array.from(context.getImageData(0, 0, 640, 360).data);
  });
}

function summary(rgba) {
  let grey = 0;
  let logo = 0;
  for (let i = 0; i < rgba.length; i += 4) {
    const [r, g, b] = [rgba[i], rgba[i + 1], rgba[i + 2]];
    if (Math.abs(r - g) < 12 && Math.abs(g - b) < 12) ++grey;
    if (r > 200 && g > 60 && g < 240 && b < 110) ++logo;  // the logo's gold and orange faces
  }
  return { grey, logo, pixels: rgba.length / 4 };
}

function difference(a, b) {
  let pixels = 0;
  let largest = 0;
  for (let i = 0; i < a.length; i += 4) {
    const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
    if (d > 0) ++pixels;
    largest = Math.max(largest, d);
  }
  return { pixels, largest };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const rendererOf = (page) => page.evaluate(() => Module.UTF8ToString(Module._tessary_renderer()));

// Runs the scripted keys at the fixed step with one renderer and compares its last frame with
// the native build's picture: pixels that differ at all, by more than 32 of 255, and the
// largest difference. Null when the run presented no frame of the native size.
// on: the browser; asked: the --renderer option, none for auto.
async function scriptedWebRun(renderer, on = browser, asked = renderer) {
  const run = await openPage(`?${asked ? `renderer=${asked}&` : ''}step=${scriptedRun.step}&frames=${scriptedRun.frames}&mute` +
    '&input=test/input.txt&screenshot=/shot.png', null, { width: 800, height: 510 }, on);
  await run.page.waitForFunction(() => window.tessaryEnded === true, { timeout: 60000 });
  const compared = await run.page.evaluate(async (renderer) => {
    const at = Module._tessary_frame_rgb();
    const size = Module._tessary_frame_size() >> 2;
    if (!at || Module.HEAP32[size] !== 640 || Module.HEAP32[size + 1] !== 360) return null;
    const web = Module.HEAPU8.subarray(at, at + 640 * 360 * 3);
    async function decodePng(blob) {
      const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const canvas = new OffscreenCanvas(640, 360);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, 640, 360).data;
    }
    function compare(rgba) {
      let pixels = 0;
      let far = 0;
      let largest = 0;
      for (let p = 0; p < 640 * 360; ++p) {
        let d = 0;
        for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(web[p * 3 + c] - rgba[p * 4 + c]));
        if (d > 0) ++pixels;
        if (d > 32) ++far;
        largest = Math.max(largest, d);
      }
      return { pixels, far, largest };
    }
    const native = compare(await decodePng(await (await fetch(`test/native-${renderer}.png`)).blob()));
    // --screenshot works in the browser too: its PNG holds the same frame.
    const shot = compare(await decodePng(new Blob([Module.FS.readFile('/shot.png')], { type: 'image/png' })));
    return { ...native, screenshotPixels: shot.pixels };
  }, renderer);
  const errors = run.errors;
  await run.page.close();
  if (compared) {
    console.log(`scripted ${renderer} run (${scriptedRun.frames} frames at ${scriptedRun.step} ms): ${compared.pixels} of 230400 ` +
      `pixels differ from the native build, ${compared.far} by more than 32, by at most ${compared.largest} of 255`);
  }
  check(compared !== null, `the scripted ${renderer} run presented 640 x 360 frames`);
  check(errors.length === 0, `no errors on the console of the scripted ${renderer} run${errors.length ? ': ' + errors.join(' | ') : ''}`);
  return compared;
}

try {
  // Play as a person would: title, click to start, space, arrows.
  const { page, errors } = await openPage('');
  await page.waitForFunction(() => window.tessaryLoadMs !== undefined, { timeout: 30000 });
  const loadMs = await page.evaluate(() => window.tessaryLoadMs);
  console.log(`page loaded and drew its first frame after ${loadMs.toFixed(0)} ms`);
  await sleep(1500);
  const title = summary(await canvasPixels(page));
  check(title.grey < title.pixels / 2, `the title is drawn (${title.grey} of ${title.pixels} pixels grey)`);
  check(title.logo > 2000, `the logo's colours are on the title (${title.logo} pixels)`);

  // Players 0 and 1 join with their headbutt keys (a round needs two), the space bar starts it.
  await page.click('#start');
  for (const key of ['ArrowDown', 'KeyS', 'Space']) {
    await page.keyboard.down(key);
    await sleep(300);
    await page.keyboard.up(key);
    await sleep(300);
  }
  await sleep(1200);
  // The game's music reaches WebAudio: the mix is not silent.
  const loudest = await page.evaluate(async () => {
    const context = Module.audioContext;
    if (!context || context.state !== 'running') return -1;
    const analyser = context.createAnalyser();
    analyser.fftSize = 2048;
    Module.audioNode.connect(analyser);
    let peak = 0;
    const samples = new Float32Array(analyser.fftSize);
    for (let i = 0; i < 10; ++i) {
      await new Promise((resolve) => setTimeout(resolve, 50));
      analyser.getFloatTimeDomainData(samples);
      for (const v of samples) peak = Math.max(peak, Math.abs(v));
    }
    Module.audioNode.disconnect(analyser);
    return peak;
  });
  check(loudest > 0.01, `the game's music plays through WebAudio (peak ${loudest.toFixed(3)})`);
  const gameStart = await canvasPixels(page);
  const game = summary(gameStart);
  check(game.logo < title.logo / 4, `the game scene replaced the title (${game.logo} logo pixels left)`);

  await sleep(3000);  // the countdown, in which nobody moves
  await page.keyboard.down('ArrowUp');
  await page.keyboard.down('ArrowLeft');
  await sleep(800);
  await page.keyboard.up('ArrowLeft');
  await sleep(700);
  await page.keyboard.up('ArrowUp');
  const moved = difference(gameStart, await canvasPixels(page));
  check(moved.pixels > 1000, `player 0 walks: ${moved.pixels} pixels changed`);

  await sleep(2200);
  const fps = await page.evaluate(() => window.tessaryFps);
  console.log(`the page's counter: ${fps.fps} frames per second, ${fps.msPerFrame.toFixed(2)} ms a frame in the game`);
  if (screenshotPath) await page.screenshot({ path: screenshotPath });
  check(errors.length === 0, `no errors on the console${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await page.close();

  // Two gamepads (the browser's Gamepad API, here stand-ins) join with A, then the first one's
  // Start starts the game. The game samples the pads once or more per animation frame: the
  // presses go by samples, so a slow frame rate cannot skip them.
  const pad = await openPage('?mute', () => {
    let samples = 0;
    navigator.getGamepads = () => {
      const now = performance.now();
      const n = ++samples;
      window.padSamples = n;
      const pad = (index) => {
        const held = (i) => (i === 0 && n > 3 && n <= 6) || (index === 0 && i === 9 && n > 10);
        const buttons = Array.from({ length: 17 }, (_, i) => ({ pressed: held(i), touched: held(i), value: held(i) ? 1 : 0 }));
        return { id: `test pad ${index}`, index, connected: true, mapping: 'standard', timestamp: now, axes: [0, 0, 0, 0], buttons };
      };
      return [pad(0), pad(1), null, null];
    };
  });
  await pad.page.waitForFunction(() => window.tessaryLoadMs !== undefined, { timeout: 30000 });
  // Start held for a few samples, then a moment for the game scene to draw.
  await pad.page.waitForFunction(() => window.padSamples > 15, { timeout: 30000 });
  await sleep(1000);
  const padGame = summary(await canvasPixels(pad.page));
  check(padGame.logo < title.logo / 4, `two gamepads join and Start starts the game (${padGame.logo} logo pixels left)`);
  check(pad.errors.length === 0, `no errors on the console with a gamepad${pad.errors.length ? ': ' + pad.errors.join(' | ') : ''}`);
  await pad.page.close();

  // The gl renderer on WebGL2, asked for by name (headless Chromium offers SwiftShader's).
  const gl = await openPage('?renderer=gl&mute');
  await gl.page.waitForFunction(() => window.tessaryLoadMs !== undefined, { timeout: 30000 });
  await sleep(1500);
  check(await rendererOf(gl.page) === 'gl', 'the gl renderer runs on the page');
  const glTitle = summary(await canvasPixels(gl.page));
  check(glTitle.logo > 2000, `the logo's colours are on the gl title (${glTitle.logo} pixels, ${title.logo} with auto)`);
  await gl.page.click('#start');
  for (const key of ['ArrowDown', 'KeyS', 'Space']) {
    await gl.page.keyboard.down(key);
    await sleep(300);
    await gl.page.keyboard.up(key);
    await sleep(300);
  }
  await sleep(1500);
  const glGame = summary(await canvasPixels(gl.page));
  check(glGame.logo < glTitle.logo / 4, `the gl game scene replaced the title (${glGame.logo} logo pixels left)`);
  const glFps = await gl.page.evaluate(() => window.tessaryFps);
  console.log(`the page's counter with gl: ${glFps.fps} frames per second, ${glFps.msPerFrame.toFixed(2)} ms a frame in the game`);
  check(gl.errors.length === 0, `no errors on the console with gl${gl.errors.length ? ': ' + gl.errors.join(' | ') : ''}`);
  await gl.page.close();

  // A WebGL2 that cannot compile the gl renderer's shaders: auto falls back to the software
  // renderer on the same canvas, which then shows the title.
  const fallBack = await openPage('?mute', () => {
    const shaderSource = WebGL2RenderingContext.prototype.shaderSource;
    WebGL2RenderingContext.prototype.shaderSource = function (shader, source) {
      shaderSource.call(this, shader, source.includes('screenToNdc') ? 'not a shader' : source);
    };
  });
  await fallBack.page.waitForFunction(() => window.tessaryLoadMs !== undefined, { timeout: 30000 });
  await sleep(1500);
  const fallBackTitle = summary(await canvasPixels(fallBack.page));
  check(await rendererOf(fallBack.page) === 'soft' && fallBackTitle.logo > 2000,
    `auto falls back to soft when gl cannot be made, and shows the title (${fallBackTitle.logo} logo pixels)`);
  check(fallBack.errors.length === 0, `no errors on the console after the fall-back${fallBack.errors.length ? ': ' + fallBack.errors.join(' | ') : ''}`);
  await fallBack.page.close();

  // The same scripted keys at the same fixed step as the native runs, compared with their pictures.
  const soft = await scriptedWebRun('soft');
  if (soft) {
    // stb_image and libjpeg round a few JPEG texels differently, by at most one step of the
    // 5-bit frame buffer (8 or 9 of 255); game logic gone astray would move whole figures.
    check(soft.pixels < 230400 / 20 && soft.largest <= 9,
      'the scripted soft run ends on the native picture, but for JPEG texels one 5-bit step apart');
    check(soft.screenshotPixels === 0, 'the web build\'s --screenshot PNG holds the last frame');
  }
  // GL pictures are not bit-exact across drivers (here llvmpipe and SwiftShader): colours
  // round apart by a step or two almost everywhere, and a few hundred pixels of polygon edges
  // and texel boundaries fall a pixel apart; figures in other places, or the 2-D overlay a row
  // off (some 5000 pixels), differ by far more.
  const glRun = await scriptedWebRun('gl');
  if (glRun) {
    check(glRun.far < 230400 / 200,
      'the scripted gl run ends on the native gl picture, but for edge pixels and rounding');
    check(glRun.screenshotPixels === 0, 'the web build\'s --screenshot PNG holds the last gl frame');
  }

  // A browser with WebGL turned off (as on a machine whose GPU is blocklisted): the page runs
  // the software renderer and draws through the canvas's 2D context.
  const noWebgl = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--disable-webgl', '--disable-webgl2', ...quietBrowser],
  });
  try {
    const plain = await openPage('?mute', null, undefined, noWebgl);
    await plain.page.waitForFunction(() => window.tessaryLoadMs !== undefined, { timeout: 30000 });
    await sleep(1500);
    const through = await plain.page.evaluate(() => window.tessaryDrawsThrough);
    check(through === '2D canvas' && await rendererOf(plain.page) === 'soft',
      `without WebGL the software renderer runs, on a ${through}`);
    const plainTitle = summary(await canvasPixels(plain.page));
    check(plainTitle.logo > 2000, `the title is drawn without WebGL (${plainTitle.logo} logo pixels)`);
    // Two players join (a round needs two), then the space bar starts it.
    await plain.page.click('#start');
    for (const key of ['ArrowDown', 'KeyS', 'Space']) {
      await plain.page.keyboard.down(key);
      await sleep(300);
      await plain.page.keyboard.up(key);
      await sleep(300);
    }
    await sleep(1500);
    const plainGame = summary(await canvasPixels(plain.page));
    check(plainGame.logo < plainTitle.logo / 4,
      `without WebGL the space bar starts the game (${plainGame.logo} logo pixels left)`);
    check(plain.errors.length === 0, `no errors on the console without WebGL${plain.errors.length ? ': ' + plain.errors.join(' | ') : ''}`);
    await plain.page.close();
    const plainRun = await scriptedWebRun('soft', noWebgl, '');
    if (plainRun) {
      check(plainRun.pixels < 230400 / 20 && plainRun.largest <= 9,
        'without WebGL the scripted run ends on the native soft picture, but for JPEG texels');
    }
  } finally {
    await noWebgl.close();
  }
} catch (error) {
  check(false, String(error && error.stack || error));
} finally {
  await browser.close();
  server.close();
}
console.log(failures.length ? `${failures.length} check(s) failed` : 'all browser checks passed');
process.exit(failures.length ? 1 : 0);
