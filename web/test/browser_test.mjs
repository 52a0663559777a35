// The web build in headless Chromium, as a viewer uses it: the page is served from a local
// server, the launcher appears in the canvas, a real click on "Run DEMO" starts the show at
// the last of the positions asked (the page's from= parameter), the first frame at each of the
// others is handed over on the way, the music position advances from the start, and every
// frame handed over matches the native program's still of the same frame (kestralune-capture
// --at, same size and colour depth) to at least MIN_PSNR dB.
// Usage: node --experimental-websocket web/test/browser_test.mjs --site build-web
//          --capture build/tools/capture/kestralune-capture --data build [--out DIR] POSITION...
// Exit 0 when every check passes.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { Chrome } from './chrome.mjs';
import { serve, waitForLauncher, clickButton, pageErrors, RUN_DEMO } from './site.mjs';

const MIN_PSNR = 30;

const args = process.argv.slice(2);
const option = name => {
  const i = args.indexOf(name);
  if (i < 0) return null;
  const value = args[i + 1];
  args.splice(i, 2);
  return value;
};
const site = resolve(option('--site') || 'build-web');
const capture = option('--capture');
const data = option('--data');
const out = resolve(option('--out') || join(site, 'test-results'));
const positions = args.length ? args : ['1:0:8', '1:2:8'];
if (!capture || !data) {
  console.error('usage: browser_test.mjs --site DIR --capture PROGRAM --data DIR [--out DIR] POSITION...');
  process.exit(2);
}
mkdirSync(out, { recursive: true });

const sleep = ms => new Promise(r => setTimeout(r, ms));

// Frame `index` the page was handed, as a binary PPM (GL's rows run bottom up).
async function pageFrame(chrome, index) {
  const info = await chrome.evaluate(`({w: Module.kestraluneFrames[${index}].width, h: Module.kestraluneFrames[${index}].height})`);
  const base64 = await chrome.evaluate(`(() => {
    const f = Module.kestraluneFrames[${index}].rgba; let s = '';
    for (let i = 0; i < f.length; i += 32768) s += String.fromCharCode.apply(null, f.subarray(i, i + 32768));
    return btoa(s); })()`);
  const rgba = Buffer.from(base64, 'base64');
  const { w, h } = info;
  const rgb = Buffer.alloc(w * h * 3);
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < w; ++x)
      for (let k = 0; k < 3; ++k) rgb[(y * w + x) * 3 + k] = rgba[((h - 1 - y) * w + x) * 4 + k];
  return { w, h, ppm: Buffer.concat([Buffer.from(`P6\n${w} ${h}\n255\n`), rgb]) };
}

const status = chrome => chrome.evaluate('JSON.parse(UTF8ToString(Module._kestralune_status()))');
const order = s => (s.song * 256 + s.order) * 256 + s.row;
const parse = p => { const [song, ord, row] = p.split(':').map(Number); return { song, order: ord, row }; };
const name = p => p.replaceAll(':', '-');

// PSNR in dB of two pictures of the same size (ImageMagick's compare).
function psnr(a, b) {
  let text;
  try {
    text = execFileSync('compare', ['-metric', 'PSNR', a, b, 'null:'], { stdio: 'pipe' }).toString();
  } catch (e) {
    text = (e.stderr || '').toString();  // compare exits 1 when the pictures differ at all
  }
  return /inf/i.test(text) ? Infinity : parseFloat(text);
}

async function run(base, positions) {
  const failures = [];
  const chrome = await Chrome.launch({ width: 1024, height: 768 });
  try {
    await chrome.open(`${base}/index.html?from=${positions.join(',')}`);
    await waitForLauncher(chrome);
    writeFileSync(join(out, 'launcher.png'), await chrome.screenshot());
    // The music position at each frame handed over, read by the page at that moment.
    await chrome.evaluate(`window.statusAtFrames = [];
      Module.kestraluneFrameReady = () => window.statusAtFrames.push(UTF8ToString(Module._kestralune_status()));`);
    await clickButton(chrome, RUN_DEMO);
    const t0 = Date.now();
    await chrome.waitFor(`(Module.kestraluneFrames || []).length >= ${positions.length}`, 1800000,
                         `the frames at ${positions.join(', ')}`);
    const caughtUp = (Date.now() - t0) / 1000;
    const atFrames = (await chrome.evaluate('window.statusAtFrames')).map(t => JSON.parse(t));

    // The show starts at the last position, and the music goes on from there.
    const first = atFrames[positions.length - 1];
    await sleep(3000);
    const later = await status(chrome);
    if (!later.playing || order(later) <= order(first))
      failures.push(`the music position did not advance: ${JSON.stringify(first)} then ${JSON.stringify(later)}`);
    await sleep(2000);
    const fps = (await status(chrome)).fps;
    writeFileSync(join(out, `page-${name(positions[positions.length - 1])}.png`), await chrome.screenshot());
    const errors = pageErrors(chrome);
    if (errors.length) failures.push('the page reported errors:\n  ' + errors.join('\n  '));
    console.log(`${positions.length} position(s) reached in ${caughtUp.toFixed(1)} s; music ` +
                `${first.song}:${first.order}:${first.row} at the start, ${later.song}:${later.order}:${later.row} ` +
                `3 s or more later; ${fps} frames/s`);

    for (let i = 0; i < positions.length; ++i) {
      const p = positions[i];
      const at = atFrames[i];
      const asked = parse(p);
      if (order(at) < order(asked) || at.song !== asked.song)
        failures.push(`the frame for ${p} is at ${at.song}:${at.order}:${at.row}`);
      const frame = await pageFrame(chrome, i);
      const webFile = join(out, `web-${name(p)}.ppm`);
      writeFileSync(webFile, frame.ppm);
      // The native still of the same frame, at the size and depth the launcher chose.
      const bits = 16;  // the launcher's first display mode is 640 x 480 x 16
      const nativeFile = join(out, `native-${name(p)}.png`);
      execFileSync(capture, ['--data', resolve(data), '-o', nativeFile, '--at', p, '--mode', `${frame.w}x${frame.h}x${bits}`],
                   { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' }, stdio: 'pipe' });
      const db = psnr(nativeFile, webFile);
      if (!(db >= MIN_PSNR)) failures.push(`the frame at ${p} differs from the native still: PSNR ${db} dB < ${MIN_PSNR}`);
      console.log(`${p}: frame at ${at.song}:${at.order}:${at.row}, ${frame.w}x${frame.h}, PSNR ` +
                  `${Number.isFinite(db) ? db.toFixed(2) : 'inf'} dB against the native still`);
    }
  } catch (e) {
    failures.push(e.message);
  } finally {
    await chrome.close();
  }
  return failures;
}

const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}`;
positions.sort((a, b) => order(parse(a)) - order(parse(b)));
const failures = await run(base, positions);
for (const f of failures) console.error(`FAIL: ${f}`);
server.close();
console.log(failures.length ? `${failures.length} check(s) failed` : `all ${positions.length} position(s) passed`);
process.exit(failures.length ? 1 : 0);
