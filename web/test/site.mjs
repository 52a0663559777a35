// The built page served from a local HTTP server, as any static host would serve it. A test
// may answer some paths its own way (a status, or other bytes) and reads every request made.
import { createServer } from 'node:http';
import { readFileSync, existsSync } from 'node:fs';
import { extname, join } from 'node:path';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.ttf': 'font/ttf', '.png': 'image/png',
};

// Serves `root`. Resolves to the server: server.answers (to set at any time) maps a path to a
// status number or to a Buffer sent in the file's place; server.requests lists
// "STATUS /path" of every request.
export function serve(root) {
  const requests = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = join(root, path === '/' ? 'index.html' : path);
    const answer = server.answers[path];
    let status = 200;
    if (typeof answer === 'number') {
      status = answer;
      res.writeHead(status).end();
    } else if (!answer && (!file.startsWith(root) || !existsSync(file))) {
      status = 404;
      res.writeHead(status).end();
    } else {
      res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
      res.end(answer || readFileSync(file));
    }
    requests.push(`${status} ${path}`);
  });
  server.requests = requests;
  server.answers = {};
  return new Promise(ok => server.listen(0, '127.0.0.1', () => ok(server)));
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// The launcher's buttons in dialog units (the centres of their template rectangles), and the
// size of a unit in pixels (the launcher view's).
export const RUN_DEMO = { x: 290 + 53 / 2, y: 73 + 17 / 2 };
export const EXIT = { x: 346 + 50 / 2, y: 73 + 17 / 2 };
const DIALOG_UNIT = { x: 1.5, y: 1.625 };

// Waits until the page's program runs and the launcher has drawn itself into the canvas.
export async function waitForLauncher(chrome) {
  await chrome.waitFor('typeof Module !== "undefined" && Module.calledRun === true', 60000, 'the program to start');
  await chrome.waitFor('document.getElementById("canvas").width > 100', 30000, 'the launcher');
  await sleep(1000);
}

// Clicks a launcher button with real input events.
export async function clickButton(chrome, button) {
  const rect = await chrome.evaluate(`(() => { const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect(); return {x: r.left, y: r.top, sx: r.width / c.width, sy: r.height / c.height}; })()`);
  await chrome.click(rect.x + button.x * DIALOG_UNIT.x * rect.sx, rect.y + button.y * DIALOG_UNIT.y * rect.sy);
}

// The lines of the page's console that tell of a fault in the program.
export const pageErrors = chrome => chrome.console.filter(l => /exception|abort|RuntimeError/i.test(l));
