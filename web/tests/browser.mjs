// Drives Debian's headless Chromium over its DevTools pipe against the site served by a file
// server of our own on 127.0.0.1: a page at a time, read its title, take a screenshot.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// python3's own file server on a port the system picks; resolves once it says where.
export function serve(site) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', site, '0'], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let seen = '';
    const timer = setTimeout(() => {
      server.kill();
      reject(new Error(`the file server did not start: ${seen}`));
    }, 10000);
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /port (\d+)/.exec(seen);
      if (m) {
        clearTimeout(timer);
        resolve({ url: `http://127.0.0.1:${m[1]}/`, stop: () => server.kill() });
      }
    });
    server.stderr.on('data', () => {});  // one line per request
    server.on('error', (e) => {
      clearTimeout(timer);
      reject(e);
    });
  });
}

export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'scrfx-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--hide-scrollbars',
    '--remote-debugging-pipe', 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const chrome = spawn('chromium', args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let log = '';
  chrome.stderr.on('data', (c) => (log = (log + c).slice(-4000)));
  const to_chrome = chrome.stdio[3];
  const from_chrome = chrome.stdio[4];
  let next_id = 1;
  const waiting = new Map();
  let pending = Buffer.alloc(0);
  let exited = null;
  const exit_promise = new Promise((resolve) => chrome.on('exit', (code, signal) => resolve((exited = { code, signal }))));
  chrome.on('exit', () => {
    for (const { reject } of waiting.values()) reject(new Error(`chromium exited: ${log}`));
    waiting.clear();
  });
  from_chrome.on('data', (chunk) => {
    pending = Buffer.concat([pending, chunk]);
    let end;
    while ((end = pending.indexOf(0)) >= 0) {
      const message = JSON.parse(pending.subarray(0, end).toString());
      pending = pending.subarray(end + 1);
      const w = waiting.get(message.id);
      if (!w) continue;
      waiting.delete(message.id);
      if (message.error) w.reject(new Error(`${w.method}: ${message.error.message}`));
      else w.resolve(message.result);
    }
  });
  const send = (method, params = {}, sessionId) =>
    new Promise((resolve, reject) => {
      if (exited) return reject(new Error(`chromium exited: ${log}`));
      const id = next_id++;
      waiting.set(id, { resolve, reject, method });
      to_chrome.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    });

  // A tab of the given size showing `url`.
  async function open(url, width, height) {
    const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
    const page = (method, params) => send(method, params, sessionId);
    await page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    await page('Page.enable');
    await page('Page.navigate', { url });
    const evaluate = async (expression) =>
      (await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true })).result.value;
    return {
      evaluate,
      // Waits until the title is one of `titles`, and returns it.
      async title(titles, timeout_ms = 15000) {
        const until = Date.now() + timeout_ms;
        let t = '';
        while (Date.now() < until) {
          t = await evaluate('document.title');
          if (titles.includes(t)) return t;
          await new Promise((r) => setTimeout(r, 25));
        }
        throw new Error(`the page's title stayed "${t}", not ${titles.join(' or ')}`);
      },
      // Waits until `expression` is true in the page.
      async until(expression, timeout_ms = 15000) {
        const until = Date.now() + timeout_ms;
        while (Date.now() < until) {
          if (await evaluate(expression)) return;
          await new Promise((r) => setTimeout(r, 25));
        }
        throw new Error(`never true in the page: ${expression}`);
      },
      async screenshot(clip) {
        const shot = await page('Page.captureScreenshot', { format: 'png', clip: { ...clip, scale: 1 }, captureBeyondViewport: false });
        return Buffer.from(shot.data, 'base64');
      },
      close: () => send('Target.closeTarget', { targetId }),
    };
  }

  async function close() {
    try {
      await Promise.race([send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]);
    } catch {
      // already gone
    }
    const timer = setTimeout(() => chrome.kill('SIGKILL'), 5000);
    await exit_promise;
    clearTimeout(timer);
    fs.rmSync(profile, { recursive: true, force: true });
  }

  return { open, close };
}
