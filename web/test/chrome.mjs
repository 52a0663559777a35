// A small driver for headless Chromium over its DevTools protocol (Node's own WebSocket, no
// packages): starts the browser, opens a page, reads its console, clicks with real input
// events (they count as the user's gesture that starts audio), evaluates script and takes
// screenshots.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

export class Chrome {
  // `angle`: the back-end WebGL draws through (SwiftShader by default; 'gl-egl' is the
  // system's own GL). `headless` false opens a real window (on $DISPLAY).
  static async launch({ width = 1024, height = 768, extraArgs = [], angle = 'swiftshader', headless = true } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'kestralune-chrome-'));
    const args = [
      ...(headless ? ['--headless=new'] : []), '--no-sandbox', '--enable-unsafe-swiftshader', `--use-angle=${angle}`,
      '--ignore-gpu-blocklist', '--no-first-run', '--no-default-browser-check', '--disable-extensions',
      '--autoplay-policy=no-user-gesture-required', `--window-size=${width},${height}`,
      `--user-data-dir=${profile}`, '--remote-debugging-port=0', ...extraArgs, 'about:blank',
    ];
    const proc = spawn(process.env.CHROMIUM || 'chromium', args, { stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    proc.stderr.on('data', d => { stderr += d; });
    const portFile = join(profile, 'DevToolsActivePort');
    for (let i = 0; i < 300 && !existsSync(portFile); ++i) await sleep(100);
    if (!existsSync(portFile)) {
      proc.kill('SIGKILL');
      throw new Error('chromium did not start: ' + stderr.slice(-2000));
    }
    await sleep(100);
    const [port] = readFileSync(portFile, 'utf8').split('\n');
    const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    const page = targets.find(t => t.type === 'page');
    const chrome = new Chrome(proc, profile, page.webSocketDebuggerUrl);
    chrome.stderr = () => stderr;
    proc.on('exit', (code, signal) => { chrome.exited = `chromium exited (${signal || code})`; chrome.failAll(); });
    await chrome.connect();
    return chrome;
  }

  constructor(proc, profile, url) {
    this.proc = proc;
    this.profile = profile;
    this.url = url;
    this.nextId = 1;
    this.pending = new Map();
    this.console = [];
    this.listeners = [];
  }

  connect() {
    return new Promise((resolve, reject) => {
      this.ws = new WebSocket(this.url);
      this.ws.onopen = async () => {
        await this.send('Runtime.enable');
        await this.send('Page.enable');
        resolve();
      };
      this.ws.onerror = e => reject(new Error('DevTools connection failed: ' + e.message));
      this.ws.onclose = () => { this.exited = this.exited || 'the DevTools connection closed'; this.failAll(); };
      this.ws.onmessage = event => {
        const message = JSON.parse(event.data);
        if (message.id && this.pending.has(message.id)) {
          const { resolve, reject } = this.pending.get(message.id);
          this.pending.delete(message.id);
          if (message.error) reject(new Error(message.error.message));
          else resolve(message.result);
          return;
        }
        if (message.method === 'Runtime.consoleAPICalled') {
          const text = message.params.args.map(a => a.value ?? a.description ?? '').join(' ');
          this.console.push(text);
          if (process.env.KESTRALUNE_WEB_VERBOSE) console.error('page: ' + text);
        } else if (message.method === 'Runtime.exceptionThrown') {
          const d = message.params.exceptionDetails;
          this.console.push('exception: ' + (d.exception?.description || d.exception?.value || d.text));
        }
      };
    });
  }

  // Fails every call still waiting for an answer: the browser is gone.
  failAll() {
    const why = new Error((this.exited || 'the browser went away') + '; its last words: ' + (this.stderr ? this.stderr().slice(-1500) : ''));
    for (const { reject } of this.pending.values()) reject(why);
    this.pending.clear();
  }

  send(method, params = {}) {
    if (this.exited) return Promise.reject(new Error(this.exited));
    const id = this.nextId++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  // Opens `url` (or reloads the page), and returns once the new document is the one that
  // answers (the old one is marked first, so a late answer of it is never taken for the new).
  async open(url) {
    await this.fresh(() => this.send('Page.navigate', { url }));
  }

  async reload() {
    await this.fresh(() => this.send('Page.reload'));
  }

  async fresh(navigate) {
    await this.evaluate('window.kestraluneOldDocument = true');
    await navigate();
    const end = Date.now() + 30000;
    for (;;) {
      try {
        if (await this.evaluate('!window.kestraluneOldDocument')) return;
      } catch (e) {
        // The old document went while it was asked: ask the new one.
        if (this.exited || !/navigated|context|destroyed/i.test(e.message)) throw e;
      }
      if (Date.now() > end) throw new Error('timed out after 30000 ms waiting for the new document');
      await sleep(100);
    }
  }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error('page script failed: ' + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
    return r.result.value;
  }

  // Waits until `predicate` (page script) is true; returns its value. Throws after `ms`.
  async waitFor(predicate, ms, what) {
    const end = Date.now() + ms;
    for (;;) {
      const value = await this.evaluate(predicate);
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out after ${ms} ms waiting for ${what || predicate}`);
      await sleep(100);
    }
  }

  // Waits until a console line matches `pattern`; returns the line.
  async waitForConsole(pattern, ms) {
    const end = Date.now() + ms;
    for (;;) {
      const line = this.console.find(l => pattern.test(l));
      if (line) return line;
      if (Date.now() > end) throw new Error(`timed out after ${ms} ms waiting for the page to say ${pattern}`);
      await sleep(100);
    }
  }

  async click(x, y) {
    for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }

  async key(code, key, keyCode) {
    for (const type of ['rawKeyDown', 'keyUp'])
      await this.send('Input.dispatchKeyEvent', { type, code, key, windowsVirtualKeyCode: keyCode });
  }

  async screenshot() {
    const r = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(r.data, 'base64');
  }

  async close() {
    try { await this.send('Browser.close'); } catch (e) { /* already gone */ }
    const gone = () => this.proc.exitCode !== null || this.proc.signalCode !== null;
    for (let i = 0; i < 50 && !gone(); ++i) await sleep(100);
    if (!gone()) this.proc.kill('SIGKILL');
    // Its helper processes may still be writing to the profile for a moment.
    for (let i = 0; i < 20; ++i) {
      try {
        rmSync(this.profile, { recursive: true, force: true });
        return;
      } catch (e) {
        await sleep(250);
      }
    }
  }
}
