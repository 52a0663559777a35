// The page as a viewer meets it, in headless Chromium:
// - starts: "Run DEMO" pressed in STARTS fresh pages, every other one after "Exit" and a reload
//   (the settings kept), with no fault on the page, and no audio event of the launcher's
//   closed output reaching the program once the show's output is open;
// - full screen (ticked by default) in a small window: the canvas covers the page with pixels
//   of its own and without scroll bars, the browser granting full screen or refusing it;
// - Enter in the show draws the frame-rate text, and Enter again takes it away;
// - a missing or cut-short demo.qxd: the cause in the middle of the page, the program not
//   started;
// - the page's icon is served, and no request of a normal start is answered 404.
// Usage: node --experimental-websocket web/test/page_test.mjs --site build-web [--starts N]
//          [--parts starts,screen,files]
// Exit 0 when every check passes.
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { Chrome } from './chrome.mjs';
import { serve, waitForLauncher, clickButton, pageErrors, RUN_DEMO, EXIT } from './site.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i < 0 ? fallback : args[i + 1];
};
const site = resolve(option('--site', 'build-web'));
const STARTS = Number(option('--starts', 20));
// The parts to run (all by default): starts, screen (full screen and the frame-rate text), files.
const PARTS = option('--parts', 'starts,screen,files').split(',');

const sleep = ms => new Promise(r => setTimeout(r, ms));
const status = chrome => chrome.evaluate('JSON.parse(UTF8ToString(Module._kestralune_status()))');
const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };

// Marks the launcher's audio output: an audio event of it that reaches the program after
// another output has opened is counted in window.staleAudioEvents.
const MARK_LAUNCHER_OUTPUT = `(() => {
  window.staleAudioEvents = 0;
  const node = Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
  if (!node || !node.onaudioprocess) return false;
  const handler = node.onaudioprocess;
  node.onaudioprocess = function (e) {
    const now = Module.SDL2.audio;
    if (now && now.scriptProcessorNode && now.scriptProcessorNode !== node) ++window.staleAudioEvents;
    return handler.call(this, e);
  };
  return true;
})()`;

// Waits until the show draws and its music plays, then lets it run `ms` more.
async function showRuns(chrome, ms) {
  await chrome.waitFor(`typeof Module._kestralune_status === "function" && (s => s.playing && s.fps + s.fpsFrames > 0)(
                         JSON.parse(UTF8ToString(Module._kestralune_status())))`, 60000, 'the show');
  await sleep(ms);
}

// One start; `afterExit`: the first page is left with "Exit" and reloaded first.
async function start(chrome, url, n, afterExit) {
  const seen = chrome.console.length;
  await chrome.open(url);
  await waitForLauncher(chrome);
  if (afterExit) {
    await clickButton(chrome, EXIT);
    await chrome.waitForConsole(/kestralune: ended/, 20000);
    await chrome.reload();
    await waitForLauncher(chrome);
  }
  const marked = await chrome.evaluate(MARK_LAUNCHER_OUTPUT);
  check(marked, `start ${n}: the launcher has no audio output to watch`);
  await clickButton(chrome, RUN_DEMO);
  await showRuns(chrome, 2000);
  const stale = await chrome.evaluate('window.staleAudioEvents');
  check(stale === 0, `start ${n}: ${stale} audio event(s) of the launcher's closed output reached the program`);
  const errors = pageErrors({ console: chrome.console.slice(seen) });
  check(errors.length === 0, `start ${n}${afterExit ? ' (after Exit and reload)' : ''}: the page reported errors:\n  ` +
        errors.join('\n  '));
  return errors.length === 0 && stale === 0;
}

// White pixels of the next frame the show draws in the frame-rate text's corner (its bottom
// left, 64 x 16 pixels of the 640 x 480 frame).
async function cornerWhite(chrome) {
  const count = await chrome.evaluate('(Module.kestraluneFrames || []).length');
  await chrome.evaluate('Module._kestralune_hand_next_frame()');
  await chrome.waitFor(`Module.kestraluneFrames.length > ${count}`, 10000, 'a frame');
  return chrome.evaluate(`(() => { const f = Module.kestraluneFrames[${count}]; let n = 0;
    for (let y = 0; y < 16; ++y) for (let x = 0; x < 64; ++x) {
      const i = (y * f.width + x) * 4;  // rows bottom up
      if (f.rgba[i] > 240 && f.rgba[i + 1] > 240 && f.rgba[i + 2] > 240) ++n;
    }
    return n; })()`);
}

async function starts(base) {
  const chrome = await Chrome.launch({ width: 1024, height: 768 });
  let clean = 0;
  try {
    for (let n = 1; n <= STARTS; ++n) {
      if (await start(chrome, `${base}/index.html`, n, n % 2 === 0)) ++clean;
    }
  } catch (e) {
    failures.push(`starts: ${e.message}`);
  } finally {
    await chrome.close();
  }
  console.log(`${clean} of ${STARTS} starts without a fault on the page`);
}

// The show in a 700 x 500 window with "Full screen" ticked, the browser granting full screen
// or (`refuse`) refusing it; then Enter twice.
async function fullScreenAndFrameRate(base, refuse) {
  const chrome = await Chrome.launch({ width: 700, height: 500 });
  try {
    await chrome.open(`${base}/index.html?from=1:0:8`);
    await waitForLauncher(chrome);
    if (refuse) {
      await chrome.evaluate(`document.documentElement.requestFullscreen = () =>
        Promise.reject(new TypeError('Permissions check failed'))`);
    }
    await clickButton(chrome, RUN_DEMO);
    await showRuns(chrome, 1500);
    const page = await chrome.evaluate(`(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      const e = document.scrollingElement;
      return {left: r.left, top: r.top, width: r.width, height: r.height, innerWidth, innerHeight,
              pixels: [c.width, c.height], ratio: devicePixelRatio,
              scrollWidth: e.scrollWidth, scrollHeight: e.scrollHeight, fullscreen: !!document.fullscreenElement}; })()`);
    check(page.fullscreen === !refuse, `full screen is ${page.fullscreen ? '' : 'not '}on`);
    console.log(`full screen ${page.fullscreen ? 'granted' : 'refused'}: canvas ${page.width}x${page.height} at ` +
                `${page.left},${page.top} in a ${page.innerWidth}x${page.innerHeight} page`);
    check(page.left === 0 && page.top === 0 && page.width === page.innerWidth && page.height === page.innerHeight,
          `the show's canvas does not cover the page: ${JSON.stringify(page)}`);
    // The frame is scaled into the canvas's own pixels (with bars), not the canvas stretched.
    check(page.pixels[0] === Math.floor(page.innerWidth * page.ratio) &&
          page.pixels[1] === Math.floor(page.innerHeight * page.ratio),
          `the canvas has ${page.pixels.join(' x ')} pixels for a page of ${page.innerWidth} x ${page.innerHeight}`);
    check(page.scrollWidth <= page.innerWidth && page.scrollHeight <= page.innerHeight,
          `the page scrolls in full screen: ${JSON.stringify(page)}`);

    if (refuse) return;
    // Enter toggles the frame-rate text; the intro is dark where it goes.
    const white = [await cornerWhite(chrome)];
    for (let press = 0; press < 2; ++press) {
      await chrome.key('Enter', 'Enter', 13);
      await sleep(300);
      white.push(await cornerWhite(chrome));
    }
    console.log(`white pixels in the frame-rate text's corner: ${white.join(', ')} (start, Enter, Enter)`);
    check(white[1] >= 40 && white[0] < 5 && white[2] < 5, `Enter does not toggle the frame-rate text: ${white.join(', ')}`);
  } catch (e) {
    failures.push(`full screen and frame rate: ${e.message}`);
  } finally {
    await chrome.close();
  }
}

// The page with demo.qxd answered by `answer`: the message in the middle must match `expected`.
async function failure(base, server, answer, expected) {
  server.answers = answer;
  const chrome = await Chrome.launch({ width: 800, height: 600 });
  try {
    await chrome.open(`${base}/index.html`);
    const box = await chrome.waitFor(`(() => { const f = document.getElementById('failure');
      if (f.hidden) return null; const r = f.getBoundingClientRect();
      return {text: f.textContent, x: r.left + r.width / 2, y: r.top + r.height / 2, innerWidth, innerHeight}; })()`,
      30000, 'the failure message');
    console.log(`demo.qxd ${typeof answer['/demo.qxd'] === 'number' ? answer['/demo.qxd'] : 'cut short'}: "${box.text}"`);
    check(expected.test(box.text), `the message "${box.text}" does not match ${expected}`);
    check(Math.abs(box.x - box.innerWidth / 2) < 2 && Math.abs(box.y - box.innerHeight / 2) < 2,
          `the message is not in the middle of the page: ${JSON.stringify(box)}`);
    check(!(await chrome.evaluate('typeof Module !== "undefined" && Module.calledRun === true')),
          'the program started without its data');
  } catch (e) {
    failures.push(`demo.qxd failure: ${e.message}`);
  } finally {
    await chrome.close();
  }
}

const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}`;
if (PARTS.includes('screen')) {
  await fullScreenAndFrameRate(base, false);
  await fullScreenAndFrameRate(base, true);
}
if (PARTS.includes('starts')) await starts(base);
const notFound = server.requests.filter(r => r.startsWith('404 '));
check(notFound.length === 0, `requests answered 404: ${notFound.join(', ')}`);
check(server.requests.includes('200 /kestralune.png'), 'the page did not ask for its icon');
if (PARTS.includes('files')) {
  const archive = readFileSync(join(site, 'demo.qxd'));
  const cut = 1000000;
  await failure(base, server, { '/demo.qxd': 404 }, /^Kestralune cannot run\s*demo\.qxd: 404 Not Found$/);
  await failure(base, server, { '/demo.qxd': archive.subarray(0, cut) },
                new RegExp(`demo\\.qxd is cut short at ${cut} bytes; its directory reaches to ${archive.length}$`));
}
server.close();
for (const f of failures) console.error(`FAIL: ${f}`);
console.log(failures.length ? `${failures.length} check(s) failed` : 'all page checks passed');
process.exit(failures.length ? 1 : 0);
