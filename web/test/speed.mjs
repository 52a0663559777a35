// The page's speed against the native program's, side by side on the same rasteriser (Mesa's
// llvmpipe: the page draws through Chromium's ANGLE on the system GL, --use-angle=gl-egl).
//
// The page cannot show more frames than the browser's animation frames (60 a second here), while
// the native program draws as fast as it can; a frame rate alone would compare the browser's cap
// with the native speed. (--disable-frame-rate-limit with --disable-gpu-vsync lifts the cap, but
// then Chromium's display compositor polls without pause and takes a whole core of the machine
// from the page's drawing, so the page is measured at its usual cap.) So both sides are
// measured in drawn frames per CPU second: every CPU second the drawing costs (the page: all of
// Chromium's processes, its GPU process with llvmpipe's threads included; the native side: the
// capture tool's whole process with llvmpipe's threads), while the show plays the same stretch
// [FROM, TO) of the same section at 640 x 480 (32-bit, unscaled), every frame drawn, the music
// decoded with it. The frames a second each side drew are printed too.
//
// Page: a fresh headless Chromium opens the page at ?from=FROM, unticks "Full screen" (the
// canvas is then the mode's 640 x 480, no scaling) and leaves "Limit FPS" off, clicks "Run
// DEMO", and once the show plays at FROM counts its animation frames (each drawn frame ends in
// one) and Chromium's CPU time until the music reaches TO.
// Native: kestralune-capture --bench --from FROM --to TO (every frame drawn, with glFinish),
// less the same start that draws only FROM's first row (loading and stepping to FROM unseen).
// Chromium alone costs CPU for every frame it shows (compositing the page on llvmpipe): each
// round also measures a blank page (a 640 x 480 WebGL canvas cleared at each animation frame),
// and the table gives the page's own cost a frame, net of that, beside the native one.
// The two sides alternate, section by section, round by round, so that the machine's drift
// falls on both alike; the table sums the rounds.
//
// --limit measures what a viewer sees with "Limit FPS" ticked: frames drawn a second while the
// show plays [FROM, TO) at its own speed, frames between refreshes stepped unseen. The native
// program is held to each frame's period on a display without vsync (as under Xvfb), so it
// draws at most every frame, about 1000 / frameMs a second; the page gets no 60 Hz cap either
// (--disable-frame-rate-limit --disable-gpu-vsync, its compositor's polling included in what it
// pays). Page: its own count of frames drawn. Native: the capture tool's frames over
// max(their show time, their drawing time), which is at least what the program draws (a frame
// longer than its period delays only itself there), so the ratio is never in the page's favour.
//
// Usage: node --experimental-websocket web/test/speed.mjs --site build-web
//          --capture build/tools/capture/kestralune-capture --data build [--rounds N] [--limit]
//          [FROM-TO ...]     (default: the island 1:2:0-1:3:0, the tunnel 1:8:0-1:9:0 and
//                             the fog landscape 1:16:0-1:17:0)
// A benchmark: it prints a table and asserts nothing.
import { execFileSync, spawnSync } from 'node:child_process';
import { readFileSync, readdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Chrome } from './chrome.mjs';
import { serve, waitForLauncher, clickButton, pageErrors, RUN_DEMO } from './site.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const value = args[i + 1];
  args.splice(i, 2);
  return value;
};
const site = resolve(option('--site', 'build-web'));
const capture = option('--capture', null);
const data = resolve(option('--data', 'build'));
const ROUNDS = Number(option('--rounds', 2));
const LIMIT = args.includes('--limit');
if (LIMIT) args.splice(args.indexOf('--limit'), 1);
if (!capture) {
  console.error('usage: speed.mjs --site DIR --capture PROGRAM --data DIR [--rounds N] [FROM-TO ...]');
  process.exit(2);
}
const NAMES = { '1:2:0': 'island', '1:8:0': 'tunnel', '1:16:0': 'fog landscape', '1:26:0': 'particle tunnel' };
const stretches = (args.length ? args : ['1:2:0-1:3:0', '1:8:0-1:9:0', '1:16:0-1:17:0']).map(s => {
  const [from, to] = s.split('-');
  return { from, to, name: NAMES[from] || from };
});

const FULL_SCREEN = { x: 209 + 4, y: 14 + 3 };  // the box of the "Full screen" check box
const LIMIT_FPS = { x: 209 + 4, y: 26 + 3 };    // the box of the "Limit FPS" check box
const UNCAPPED = ['--disable-frame-rate-limit', '--disable-gpu-vsync'];
const MODE = '640x480x32';
const sleep = ms => new Promise(r => setTimeout(r, ms));
const TICK = Number(execFileSync('getconf', ['CLK_TCK']).toString()) || 100;
const order = s => (s.song * 256 + s.order) * 256 + s.row;
const parse = p => { const [song, ord, row] = p.split(':').map(Number); return { song, order: ord, row }; };

// CPU seconds (user and system) of a process and all its descendants, from /proc, in all and
// by Chromium's process type (--type=renderer, gpu-process, ...; the browser has none).
function treeCpu(root) {
  const parent = new Map(), cpu = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try { stat = readFileSync(`/proc/${entry}/stat`, 'utf8'); } catch (e) { continue; }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(entry), Number(fields[1]));
    cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / TICK);
  }
  const byType = { all: 0 };
  for (const [pid, seconds] of cpu) {
    for (let p = pid; p > 1; p = parent.get(p)) {
      if (p === root) {
        let type = 'browser';
        try { type = (/--type=([\w-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8')) || [0, 'browser'])[1]; } catch (e) { /* gone */ }
        byType[type] = (byType[type] || 0) + seconds;
        byType.all += seconds;
        break;
      }
      if (!parent.has(p)) break;
    }
  }
  return byType;
}

// Counts the page's animation frames: the show ends each drawn frame in one.
const COUNT_FRAMES = `window.kestraluneAnimationFrames = 0;
  { const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = callback => request(t => { ++window.kestraluneAnimationFrames; callback(t); }); }`;

async function page(base, stretch) {
  const chrome = await Chrome.launch({ width: 1024, height: 768, angle: 'gl-egl', extraArgs: LIMIT ? UNCAPPED : [] });
  try {
    await chrome.send('Page.addScriptToEvaluateOnNewDocument', { source: COUNT_FRAMES });
    await chrome.open(`${base}/index.html?from=${stretch.from}`);
    await waitForLauncher(chrome);
    await clickButton(chrome, FULL_SCREEN);
    await sleep(500);  // the launcher takes the click at its next frame
    if (LIMIT) {
      await clickButton(chrome, LIMIT_FPS);
      await sleep(500);
    }
    await clickButton(chrome, RUN_DEMO);
    await chrome.waitFor('(Module.kestraluneFrames || []).length >= 1', 600000, `the show at ${stretch.from}`);
    await sleep(500);
    const canvas = await chrome.evaluate('(c => `${c.width}x${c.height}`)(document.getElementById("canvas"))');
    const sample = async () => ({
      frames: await chrome.evaluate('window.kestraluneAnimationFrames'), cpu: treeCpu(chrome.proc.pid),
      time: Date.now(),
      status: JSON.parse(await chrome.evaluate('UTF8ToString(Module._kestralune_status())')),
    });
    const a = await sample();
    const end = order(parse(stretch.to));
    let b = a;
    while (order(b.status) < end && b.time - a.time < 120000) {
      await sleep(200);
      b = await sample();
    }
    const renderer = await chrome.evaluate(`(() => { const g = document.createElement('canvas').getContext('webgl2');
      const e = g.getExtension('WEBGL_debug_renderer_info'); return e ? g.getParameter(e.UNMASKED_RENDERER_WEBGL) : '?'; })()`);
    const errors = pageErrors(chrome);
    if (errors.length) throw new Error('the page reported errors:\n  ' + errors.join('\n  '));
    if (canvas !== '640x480') throw new Error(`the canvas is ${canvas}, not the mode's 640x480`);
    const split = Object.keys(b.cpu).filter(k => k !== 'all')
      .map(k => `${k} ${((b.cpu[k] - (a.cpu[k] || 0)) / (b.cpu.all - a.cpu.all) * 100).toFixed(0)}%`).join(', ');
    const drawn = b.status.framesDrawn - a.status.framesDrawn;
    return { frames: LIMIT ? drawn : b.frames - a.frames, cpu: b.cpu.all - a.cpu.all, wall: (b.time - a.time) / 1000,
             renderer, split, from: a.status, fps: b.status.fps, unseen: b.status.framesUnseen - a.status.framesUnseen,
             slowed: b.status.slowPasses - a.status.slowPasses };
  } finally {
    await chrome.close();
  }
}

// Chromium's own cost of showing a WebGL canvas: the same window with a 640 x 480 WebGL 2 canvas
// that is only cleared at each animation frame, for `seconds`.
const BLANK = `<body style="margin:0;background:#000;display:flex;align-items:center;justify-content:center;height:100vh">
  <canvas id="c" width="640" height="480"></canvas><script>
  const g = document.getElementById('c').getContext('webgl2', { alpha: false, antialias: false, depth: true });
  let n = 0;
  const frame = () => { ++n; g.clearColor(n % 2, 0, 0, 1); g.clear(g.COLOR_BUFFER_BIT | g.DEPTH_BUFFER_BIT);
                        requestAnimationFrame(frame); };
  requestAnimationFrame(frame);
</script>`;
async function blank(seconds) {
  const chrome = await Chrome.launch({ width: 1024, height: 768, angle: 'gl-egl' });
  try {
    await chrome.send('Page.addScriptToEvaluateOnNewDocument', { source: COUNT_FRAMES });
    await chrome.open('data:text/html,' + encodeURIComponent(BLANK));
    await sleep(1000);
    const a = { frames: await chrome.evaluate('window.kestraluneAnimationFrames'), cpu: treeCpu(chrome.proc.pid).all, time: Date.now() };
    await sleep(seconds * 1000);
    const b = { frames: await chrome.evaluate('window.kestraluneAnimationFrames'), cpu: treeCpu(chrome.proc.pid).all, time: Date.now() };
    return { frames: b.frames - a.frames, cpu: b.cpu - a.cpu, wall: (b.time - a.time) / 1000 };
  } finally {
    await chrome.close();
  }
}

// The capture tool's CPU seconds for `extra` arguments, and what it printed.
function captureRun(extra) {
  const dir = mkdtempSync(join(tmpdir(), 'kestralune-speed-'));
  const r = spawnSync('bash', ['-c', 'TIMEFORMAT="%3U %3S"; { time "$@" > "$OUT" 2>&1; } 2> "$OUT.time"', 'run',
                               capture, '--data', data, '--mode', MODE, ...extra],
                      { env: { ...process.env, OUT: join(dir, 'out'), SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' } });
  const text = readFileSync(join(dir, 'out'), 'utf8');
  const [user, system] = readFileSync(join(dir, 'out.time'), 'utf8').trim().split(' ').map(Number);
  rmSync(dir, { recursive: true, force: true });
  if (r.status !== 0) throw new Error(`kestralune-capture ${extra.join(' ')} failed:\n${text}`);
  return { cpu: user + system, text };
}

// The bench's frames, and their drawing time in seconds (the rows: song, orders, section,
// frames, frameMs, median, p99, med/fMs, p99/fMs, work/s of show time).
function benchFrames(text) {
  let frames = 0, work = 0, show = 0;
  for (const line of text.split('\n')) {
    const f = line.trim().split(/\s+/);
    if (f.length < 10 || !/^\d+$/.test(f[0]) || !/^\d+$/.test(f[3])) continue;
    const seconds = Number(f[4]) * Number(f[3]) / 1000;
    frames += Number(f[3]);
    show += seconds;
    work += Number(f[9]) * seconds;
  }
  return { frames, work, show };
}

function native(stretch) {
  // The same start with only the frames of FROM's first row drawn: what loading and stepping
  // to FROM cost.
  const at = parse(stretch.from);
  const start = captureRun(['--bench', '--from', stretch.from, '--to', `${at.song}:${at.order}:${at.row + 1}`]);
  const run = captureRun(['--bench', '--from', stretch.from, '--to', stretch.to]);
  const a = benchFrames(start.text), b = benchFrames(run.text);
  const work = b.work - a.work, show = b.show - a.show;
  // With "Limit FPS" a frame that takes less than its period waits out the rest of it.
  return { frames: b.frames - a.frames, cpu: run.cpu - start.cpu, wall: LIMIT ? Math.max(work, show) : work };
}

const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}`;
const totals = stretches.map(() => ({ page: { frames: 0, cpu: 0, wall: 0 }, native: { frames: 0, cpu: 0, wall: 0 } }));
const add = (into, r) => { into.frames += r.frames; into.cpu += r.cpu; into.wall += r.wall; };
const empty = { frames: 0, cpu: 0, wall: 0 };
let renderer = '';
let failed = false;
try {
  for (let round = 0; round < ROUNDS; ++round) {
    if (!LIMIT) {
      const b = await blank(6);
      add(empty, b);
      console.error(`round ${round + 1} blank WebGL page: ${b.frames} frames, ${b.cpu.toFixed(2)} CPU s, ${b.wall.toFixed(2)} s`);
    }
    for (let i = 0; i < stretches.length; ++i) {
      const s = stretches[i];
      const sides = (round + i) % 2 ? ['native', 'page'] : ['page', 'native'];
      for (const side of sides) {
        const r = side === 'page' ? await page(base, s) : native(s);
        if (side === 'page') renderer = r.renderer;
        add(totals[i][side], r);
        if (side === 'page') {
          totals[i].unseen = (totals[i].unseen || 0) + r.unseen;
          totals[i].slowed = (totals[i].slowed || 0) + r.slowed;
        }
        console.error(`round ${round + 1} ${s.name} ${side}: ${r.frames} frames, ${r.cpu.toFixed(2)} CPU s, ` +
                      `${r.wall.toFixed(2)} s` + (side === 'page' ? ` (from ${r.from.song}:${r.from.order}:${r.from.row}, ` +
                      `the page's own count ${r.fps} frames/s, ${r.unseen} unseen, ${r.slowed} passes slowed; CPU: ${r.split})`
                                                                  : LIMIT ? ' at the frames\' own pace' : ' of drawing'));
      }
    }
  }
} catch (e) {
  console.error(`FAIL: ${e.message}`);
  failed = true;
}
server.close();
const rate = (n, d) => (d > 0 ? n / d : 0);
if (!failed && LIMIT) {
  console.log(`"Limit FPS": frames drawn a second, page (Chromium without its frame cap, ${renderer}) and native ` +
              `(kestralune-capture, held to the frame periods), ${MODE}, ${ROUNDS} round(s) alternated`);
  console.log('section           stretch          page fr     s  fr/s  unseen slowed | native fr  fr/s |  ratio');
  for (let i = 0; i < stretches.length; ++i) {
    const s = stretches[i], p = totals[i].page, n = totals[i].native;
    const pr = rate(p.frames, p.wall), nr = rate(n.frames, n.wall);
    console.log(`${s.name.padEnd(17)} ${(s.from + '-' + s.to).padEnd(15)} ${String(p.frames).padStart(8)} ` +
                `${p.wall.toFixed(1).padStart(5)} ${pr.toFixed(1).padStart(5)} ${String(totals[i].unseen).padStart(7)} ` +
                `${String(totals[i].slowed).padStart(6)} | ${String(n.frames).padStart(9)} ${nr.toFixed(1).padStart(5)} | ` +
                `${(nr > 0 ? pr / nr : 0).toFixed(2).padStart(5)}x`);
  }
} else if (!failed) {
  console.log(`Drawn frames per CPU second, page (Chromium, ${renderer}) and native (kestralune-capture), ` +
              `${MODE}, ${ROUNDS} round(s) alternated`);
  const ms = (cpu, frames) => (frames > 0 ? cpu / frames * 1000 : 0);
  const fixed = ms(empty.cpu, empty.frames);
  console.log('section           stretch          page fr  CPU s  fr/CPU-s  fr/s | native fr  CPU s  fr/CPU-s  fr/s |' +
              '  ratio | net ms/fr page native  ratio');
  for (let i = 0; i < stretches.length; ++i) {
    const s = stretches[i], p = totals[i].page, n = totals[i].native;
    const pr = rate(p.frames, p.cpu), nr = rate(n.frames, n.cpu);
    const net = ms(p.cpu, p.frames) - fixed;
    console.log(`${s.name.padEnd(17)} ${(s.from + '-' + s.to).padEnd(15)} ${String(p.frames).padStart(8)} ` +
                `${p.cpu.toFixed(1).padStart(6)} ${pr.toFixed(1).padStart(9)} ${rate(p.frames, p.wall).toFixed(1).padStart(5)} | ` +
                `${String(n.frames).padStart(9)} ${n.cpu.toFixed(1).padStart(6)} ${nr.toFixed(1).padStart(9)} ` +
                `${rate(n.frames, n.wall).toFixed(1).padStart(5)} | ${(nr > 0 ? pr / nr : 0).toFixed(2).padStart(5)}x | ` +
                `${net.toFixed(2).padStart(15)} ${ms(n.cpu, n.frames).toFixed(2).padStart(6)} ` +
                `${(net > 0 ? ms(n.cpu, n.frames) / net : 0).toFixed(2).padStart(5)}x`);
  }
  console.log(`blank WebGL page (Chromium's own cost of showing a frame): ${empty.frames} frames, ` +
              `${fixed.toFixed(2)} ms CPU a frame; net ms/fr: the page's CPU a frame less that`);
  console.log('fr/s: frames drawn per second of wall time (the page: capped by the browser\'s animation frames;' +
              ' native: glFinish\'ed drawing time only)');
}
process.exit(failed ? 1 : 0);
