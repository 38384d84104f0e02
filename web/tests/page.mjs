// The page in headless Chromium, served from 127.0.0.1: scripts given in the link run at once,
// and the bare view's screenshot is, pixel for pixel, what `scrfx run --png` writes for the same
// script (colour, mode 7, blink); an animation plays in real time and ends on the final screen;
// errors show their message and mark their line; a broken link is an error, not a blank page;
// a long run leaves the page working and stops.
//
//   node page.mjs SITE NATIVE_SCRFX SOURCE_DIR WORK_DIR [PAGE_PNG]
// PAGE_PNG, when given, receives a screenshot of the whole page after the demo has run.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launch, serve } from './browser.mjs';
import { decode_png } from './png.mjs';

const [site, native, source_dir, work] = process.argv.slice(2, 6).map((p) => path.resolve(p));
const page_png = process.argv[6] ? path.resolve(process.argv[6]) : null;
if (!fs.existsSync(native)) {
  console.error(`no native scrfx at ${native}: build it first (cmake --workflow --preset test)`);
  process.exit(1);
}
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

const width = 720;
const height = 400;
const vga = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa];

const base64url = (bytes) => Buffer.from(bytes).toString('base64url');

// What the scrfx command makes of a script: its PNG, its page, its error messages.
function native_run(script_path, args) {
  const name = path.basename(script_path, '.prg');
  const png = path.join(work, `${name}-${args.join('')}.png`);
  const dump = path.join(work, `${name}-${args.join('')}.dump`);
  const r = spawnSync(native, ['run', script_path, '--quiet', '--png', png, '--dump', dump, ...args], { timeout: 30000 });
  return { status: r.status, stderr: r.stderr.toString(), png: fs.existsSync(png) ? decode_png(fs.readFileSync(png)) : null,
    page: fs.existsSync(dump) ? fs.readFileSync(dump) : null };
}

function differing_pixels(a, b) {
  assert.equal(a.width, b.width, 'picture width');
  assert.equal(a.height, b.height, 'picture height');
  let n = 0;
  for (let k = 0; k < a.rgba.length; k += 4)
    if (a.rgba[k] !== b.rgba[k] || a.rgba[k + 1] !== b.rgba[k + 1] || a.rgba[k + 2] !== b.rgba[k + 2]) ++n;
  return n;
}

// The hidden half of the blink, from the visible one: every cell with bit 7 shows its dark
// background alone.
function hidden_half(visible, page) {
  const out = { width: visible.width, height: visible.height, rgba: Buffer.from(visible.rgba) };
  for (let cell = 0; cell < 2000; ++cell) {
    const attr = page[2 * cell + 1];
    if (!(attr & 0x80)) continue;
    const bg = vga[(attr >> 4) & 7];
    const x0 = (cell % 80) * 9, y0 = Math.floor(cell / 80) * 16;
    for (let y = y0; y < y0 + 16; ++y)
      for (let x = x0; x < x0 + 9; ++x) {
        const o = (y * width + x) * 4;
        out.rgba[o] = bg >> 16;
        out.rgba[o + 1] = (bg >> 8) & 0xff;
        out.rgba[o + 2] = bg & 0xff;
      }
  }
  return out;
}

const fixture = (p) => path.join(source_dir, p);
const attributes = fixture('web/tests/attributes.prg');
const screenshot_cases = [
  { what: 'colour', script: attributes, query: '', args: [] },
  { what: 'mode 7', script: attributes, query: '&mode=7', args: ['--mode', '7'] },
  { what: 'the demo drawn at once', script: fixture('examples/demo.prg'), query: '&step-ns=0', args: [] },
];

const server = await serve(site);
const browser = await launch();
const checks = [];
const check = async (what, fn) => {
  const started = Date.now();
  await fn();
  checks.push(`${what} (${Date.now() - started} ms)`);
};
try {
  const bare = (script_bytes, query) => `${server.url}?view=bare&run=${base64url(script_bytes)}${query}`;

  for (const c of screenshot_cases)
    await check(`screenshot, ${c.what}`, async () => {
      const want = native_run(c.script, c.args);
      assert.equal(want.status, 0, `native run of ${c.script}: ${want.stderr}`);
      const tab = await browser.open(bare(fs.readFileSync(c.script), c.query), width, height);
      assert.equal(await tab.title(['scrfx: done', 'scrfx: error']), 'scrfx: done');
      const got = decode_png(await tab.screenshot({ x: 0, y: 0, width, height }));
      assert.equal(differing_pixels(got, want.png), 0, `${c.what}: pixels differing from scrfx run --png`);
      await tab.close();
    });

  await check('the bare view is the canvas alone at the top left, 1:1, in a larger window', async () => {
    const tab = await browser.open(bare(Buffer.from('ATT(0, 0, 24, 79, 0x70, " ")\n'), '&step-ns=0'), 1000, 700);
    assert.equal(await tab.title(['scrfx: done', 'scrfx: error']), 'scrfx: done');
    const layout = JSON.parse(await tab.evaluate(`JSON.stringify({
      canvas: document.getElementById("screen").getBoundingClientRect(),
      scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
      shown: [...document.body.querySelectorAll("*")].filter((e) => e.getClientRects().length > 0).map((e) => e.id || e.tagName)
    })`));
    assert.deepEqual([layout.canvas.x, layout.canvas.y, layout.canvas.width, layout.canvas.height], [0, 0, width, height]);
    assert.deepEqual(layout.scroll, [1000, 700], 'nothing to scroll');
    assert.deepEqual(layout.shown, ['MAIN', 'SECTION', 'screen'], 'only the canvas and its containers show');
    const got = decode_png(await tab.screenshot({ x: 0, y: 0, width: 1000, height: 700 }));
    for (let y = 0; y < 700; ++y)
      for (let x = 0; x < 1000; ++x) {
        const o = (y * 1000 + x) * 4;
        const grey = x < width && y < height ? 0xaa : 0;
        assert.ok(got.rgba[o] === grey && got.rgba[o + 1] === grey && got.rgba[o + 2] === grey, `pixel ${x},${y}`);
      }
    await tab.close();
  });

  // The function reference's links, served here: each shows its script's final screen.
  const doc = fs.readFileSync(fixture('docs/functions.md'), 'utf8');
  const links = [...doc.matchAll(/^\[Run ([\w-]+\.prg) in the playground\]\(http:\/\/localhost:8000\/(\?run=[\w-]+)\)$/gm)];
  assert.ok(links.length >= 10, 'the function reference links its examples');
  await check(`the function reference's ${links.length} links`, async () => {
    for (const [, name, query] of links) {
      const want = native_run(fixture(`docs/functions/${name}`), []);
      const tab = await browser.open(`${server.url}${query}&view=bare&step-ns=0`, width, height);
      assert.equal(await tab.title(['scrfx: done', 'scrfx: error']), 'scrfx: done', name);
      const got = decode_png(await tab.screenshot({ x: 0, y: 0, width, height }));
      assert.equal(differing_pixels(got, want.png), 0, `${name}: pixels differing from scrfx run --png`);
      await tab.close();
    }
  });

  await check('screenshot, blink: the visible half is the PNG, the hidden half blanks bit-7 cells', async () => {
    const want = native_run(attributes, ['--blink']);
    const hidden = hidden_half(want.png, want.page);
    assert.ok(differing_pixels(hidden, want.png) > 0, 'the fixture blinks');
    const tab = await browser.open(bare(fs.readFileSync(attributes), '&blink=1'), width, height);
    assert.equal(await tab.title(['scrfx: done', 'scrfx: error']), 'scrfx: done');
    const seen = { visible: 0, hidden: 0 };
    const until = Date.now() + 4000;
    while (Date.now() < until && (!seen.visible || !seen.hidden)) {
      const got = decode_png(await tab.screenshot({ x: 0, y: 0, width, height }));
      if (differing_pixels(got, want.png) === 0) ++seen.visible;
      else if (differing_pixels(got, hidden) === 0) ++seen.hidden;
      else assert.fail('a screenshot is neither half of the blink');
      await new Promise((r) => setTimeout(r, 60));
    }
    assert.ok(seen.visible && seen.hidden, `both halves of the blink shown: ${JSON.stringify(seen)}`);
    await tab.close();
  });

  await check('an animation plays in real time and ends on the final screen', async () => {
    const demo = fixture('examples/demo.prg');
    const want = native_run(demo, []);
    const frames_path = path.join(work, 'demo.frames');
    spawnSync(native, ['run', demo, '--quiet', '--frames', frames_path], { timeout: 30000 });
    const frames = fs.readFileSync(frames_path);
    let steps = 0;
    for (let at = 0; at < frames.length; at += 4004) steps += frames.readUInt32LE(at);
    // About 1.5 s of animation.
    const step_ns = Math.max(1, Math.round(1.5e9 / steps));
    const started = Date.now();
    const tab = await browser.open(bare(fs.readFileSync(demo), `&step-ns=${step_ns}`), width, height);
    // Part way through, the screen is not yet the final one.
    await tab.title(['scrfx: running']);
    await new Promise((r) => setTimeout(r, 300));
    const early = decode_png(await tab.screenshot({ x: 0, y: 0, width, height }));
    assert.equal(await tab.evaluate('document.title'), 'scrfx: running', 'still playing after 0.3 s');
    assert.ok(differing_pixels(early, want.png) > 0, 'the screen part way through differs from the final one');
    assert.equal(await tab.title(['scrfx: done', 'scrfx: error'], 20000), 'scrfx: done');
    const took = Date.now() - started;
    assert.ok(took >= (steps * step_ns) / 1e6, `played for ${took} ms, less than its ${(steps * step_ns) / 1e6} ms of pauses`);
    const got = decode_png(await tab.screenshot({ x: 0, y: 0, width, height }));
    assert.equal(differing_pixels(got, want.png), 0, 'the final screen');
    await tab.close();
  });

  await check('Pause and Step show the recorded pauses one at a time; Stop goes to the final screen', async () => {
    const demo = fixture('examples/demo.prg');
    const want = native_run(demo, []);
    const frames_path = path.join(work, 'steps.frames');
    spawnSync(native, ['run', demo, '--quiet', '--frames', frames_path], { timeout: 30000 });
    const pictures = path.join(work, 'steps.png');
    const rendered = spawnSync(native, ['render', frames_path, '--png', pictures], { timeout: 60000 });
    assert.equal(rendered.status, 0, `scrfx render: ${rendered.stderr}`);
    const frame_png = (n) => decode_png(fs.readFileSync(pictures.replace(/\.png$/, `-${String(n).padStart(4, '0')}.png`)));
    // Slow enough that the playback is still early when paused.
    const tab = await browser.open(`${server.url}?step-ns=20000000&run=${base64url(fs.readFileSync(demo))}`, 1200, 900);
    await tab.title(['scrfx: running']);
    await tab.until('/^pause \\d+ of/.test(document.getElementById("status").textContent)');
    await tab.evaluate('document.getElementById("pause").click()');
    const shown = () => tab.evaluate('Number(/^pause (\\d+) of/.exec(document.getElementById("status").textContent)[1])');
    const canvas = JSON.parse(await tab.evaluate('JSON.stringify(document.getElementById("screen").getBoundingClientRect())'));
    const picture = async () => decode_png(await tab.screenshot({ x: canvas.x, y: canvas.y, width, height }));
    const first = await shown();
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(await shown(), first, 'paused means the pause on the screen stays');
    assert.equal(differing_pixels(await picture(), frame_png(first)), 0, `pause ${first} as scrfx render draws it`);
    for (let k = 1; k <= 3; ++k) {
      await tab.evaluate('document.getElementById("step").click()');
      assert.equal(await shown(), first + k, 'Step shows the next pause');
      assert.equal(differing_pixels(await picture(), frame_png(first + k)), 0, `pause ${first + k} as scrfx render draws it`);
    }
    await tab.evaluate('document.getElementById("stop").click()');
    assert.equal(await tab.title(['scrfx: done', 'scrfx: error']), 'scrfx: done');
    assert.equal(differing_pixels(await picture(), want.png), 0, 'Stop while playing shows the final screen');
    await tab.close();
  });

  await check('the PNG button writes the screen as --png does, and the link carries the script', async () => {
    const file = fixture('docs/functions/xbxx.prg');
    const want = native_run(file, ['--blink']);
    const tab = await browser.open(`${server.url}?step-ns=0&blink=1`, 1200, 900);
    await tab.until('document.documentElement.dataset.ready === "true"');
    await tab.evaluate(`document.getElementById("examples").value = "xbxx.prg"; document.getElementById("examples").onchange();
                        document.getElementById("run").click()`);
    assert.equal(await tab.title(['scrfx: done', 'scrfx: error']), 'scrfx: done');
    // The download, caught at the link the page clicks.
    const png = await tab.evaluate(`new Promise((resolve) => {
        HTMLAnchorElement.prototype.click = function () {
          fetch(this.href).then((r) => r.arrayBuffer()).then((b) => {
            let s = ''; for (const x of new Uint8Array(b)) s += String.fromCharCode(x); resolve(btoa(s));
          });
        };
        document.getElementById("png").click();
      })`);
    assert.equal(differing_pixels(decode_png(Buffer.from(png, 'base64')), want.png), 0, 'the downloaded PNG');
    await tab.evaluate('document.getElementById("share").click()');
    const link = new URL(await tab.evaluate('document.getElementById("link").value'));
    assert.equal(Buffer.from(link.searchParams.get('run'), 'base64url').toString(), fs.readFileSync(file, 'utf8'));
    assert.equal(link.searchParams.get('blink'), '1', 'the link keeps the blink setting');
    await tab.close();
    const shared = await browser.open(`${link.href}&view=bare&step-ns=0`, width, height);
    assert.equal(await shared.title(['scrfx: done', 'scrfx: error']), 'scrfx: done');
    const got = decode_png(await shared.screenshot({ x: 0, y: 0, width, height }));
    const hidden = hidden_half(want.png, want.page);
    assert.ok(differing_pixels(got, want.png) === 0 || differing_pixels(got, hidden) === 0, 'the shared link shows the same screen');
    await shared.close();
  });

  await check('a syntax error shows its message and marks its line', async () => {
    const script = 'PRNT(0, 0, "fine", 0x1E)\nBXX(1, 2, 3, , "x" 5)\n? "never"\n';
    const file = path.join(work, 'playground.prg');
    fs.writeFileSync(file, script);
    const want = spawnSync(native, ['run', 'playground.prg', '--quiet'], { cwd: work, timeout: 30000 }).stderr.toString();
    assert.match(want, /^playground\.prg:2:\d+: error: /);
    const tab = await browser.open(`${server.url}?run=${base64url(Buffer.from(script))}`, 1200, 900);
    assert.equal(await tab.title(['scrfx: done', 'scrfx: error']), 'scrfx: error');
    const errors = await tab.evaluate('[...document.querySelectorAll("#errors li")].map((li) => li.textContent + "\\n").join("")');
    assert.equal(errors, want, 'the page shows the runner\'s messages');
    assert.equal(await tab.evaluate('[...document.querySelectorAll("#gutter .bad")].map((s) => s.textContent.trim()).join()'), '2');
    assert.equal(await tab.evaluate('document.querySelectorAll("#marks div").length'), 1, 'one line marked');
    assert.equal(await tab.evaluate('document.getElementById("output").textContent'), '', 'nothing ran');
    await tab.close();
  });

  await check('a runtime error keeps the output and the screen before it', async () => {
    const script = '? "before"\nPRNT(0, 0, "drawn", 0x1E)\n? 1 / 0\n? "after"\n';
    const file = path.join(work, 'runtime.prg');
    fs.writeFileSync(file, script);
    const want = native_run(file, []);
    const tab = await browser.open(`${server.url}?step-ns=0&run=${base64url(Buffer.from(script))}`, 1200, 900);
    assert.equal(await tab.title(['scrfx: done', 'scrfx: error']), 'scrfx: error');
    assert.equal(await tab.evaluate('document.getElementById("output").textContent'), 'before\n');
    assert.equal(await tab.evaluate('document.querySelector("#errors li").textContent + "\\n"'),
      want.stderr.replace(/^.*runtime\.prg/, 'playground.prg'));
    const box = await tab.evaluate('JSON.stringify(document.getElementById("screen").getBoundingClientRect())');
    const r = JSON.parse(box);
    const got = decode_png(await tab.screenshot({ x: r.x, y: r.y, width, height }));
    assert.equal(differing_pixels(got, want.png), 0, 'the screen as it stood at the error');
    await tab.close();
  });

  for (const [what, query] of [
    ['a run parameter that is not base64url', 'view=bare&run=%21%21not*base64'],
    ['a mode that is neither 3 nor 7', 'view=bare&mode=5&run=' + base64url(Buffer.from('? 1\n'))],
  ])
    await check(`${what} is an error on the page`, async () => {
      const tab = await browser.open(`${server.url}?${query}`, 1200, 900);
      assert.equal(await tab.title(['scrfx: done', 'scrfx: error']), 'scrfx: error');
      assert.ok((await tab.evaluate('document.getElementById("errors").textContent')).length > 0, 'a message');
      await tab.close();
    });

  await check('a long run leaves the page working, and Stop ends it', async () => {
    const script = Array.from({ length: 300 }, () => 's := REPLICATE("ab", 8000000)').join('\n') + '\n';
    // In the fragment, as a shared link of a long script carries it.
    const tab = await browser.open(`${server.url}#run=${base64url(Buffer.from(script))}`, 1200, 900);
    await tab.title(['scrfx: running']);
    await new Promise((r) => setTimeout(r, 700));
    // The page answers and keeps counting while the worker runs.
    assert.match(await tab.evaluate('document.getElementById("status").textContent'), /^running… \d/);
    await tab.evaluate('document.getElementById("stop").click()');
    assert.equal(await tab.title(['scrfx: stopped'], 3000), 'scrfx: stopped');
    // And the next run goes as usual.
    await tab.evaluate('document.getElementById("source").value = "PRNT(0, 0, CHR(65), 0x1E)"; document.getElementById("run").click()');
    assert.equal(await tab.title(['scrfx: done', 'scrfx: error']), 'scrfx: done');
    await tab.close();
  });

  if (page_png)
    await check('the whole page, for a look', async () => {
      // As a visitor finds it: the demo in the editor, run at once, then the output of another.
      const tab = await browser.open(`${server.url}?step-ns=0`, 1320, 1000);
      await tab.until('document.documentElement.dataset.ready === "true"');
      await tab.evaluate('document.getElementById("run").click()');
      await tab.title(['scrfx: done']);
      fs.writeFileSync(page_png, await tab.screenshot({ x: 0, y: 0, width: 1320, height: 1000 }));
      await tab.close();
    });
} finally {
  await browser.close();
  server.stop();
}
for (const c of checks) console.log(`ok: ${c}`);
