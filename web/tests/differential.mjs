// The WebAssembly runner against the native one: every script of the test cases, the function
// reference and the demo, and a generated script full of numbers, run by both; what they print,
// their error messages, the final page and every recorded pause must be the same bytes.
//
//   node differential.mjs SITE NATIVE_SCRFX SOURCE_DIR WORK_DIR
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { load_site } from './load_module.mjs';

const [site, native, source_dir, work] = process.argv.slice(2).map((p) => path.resolve(p));
if (!fs.existsSync(native)) {
  console.error(`no native scrfx at ${native}: build it first (cmake --workflow --preset test)`);
  process.exit(1);
}
const { module, runner } = await load_site(site);
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

// The run options of a case that change what the script does (the rest choose outputs).
function case_flags(prg) {
  const args_file = prg.replace(/\.prg$/, '.args');
  const words = fs.existsSync(args_file) ? fs.readFileSync(args_file, 'utf8').trim().split(/\s+/) : [];
  const flags = { cp437: words.includes('--cp437'), mode: -1 };
  const m = words.indexOf('--mode');
  if (m >= 0) flags.mode = Number(words[m + 1]);
  return flags;
}

function run_native(dir, name, flags, out) {
  const args = ['run', name, '--quiet', '--dump', `${out}.dump`, '--frames', `${out}.frames`];
  if (flags.cp437) args.push('--cp437');
  if (flags.mode >= 0) args.push('--mode', String(flags.mode));
  const r = spawnSync(native, args, { cwd: dir, timeout: 30000, env: { ...process.env, TERM: 'dumb' } });
  assert.equal(r.error, undefined, `native run of ${name}: ${r.error}`);
  const read = (p) => (fs.existsSync(p) ? fs.readFileSync(p) : null);
  return { status: r.status, stdout: r.stdout, stderr: r.stderr.toString(), dump: read(`${out}.dump`), frames: read(`${out}.frames`) };
}

function compare(dir, name) {
  const prg = path.join(dir, name);
  const flags = case_flags(prg);
  const out = path.join(work, name.replace(/\.prg$/, ''));
  const want = run_native(dir, name, flags, out);
  const got = runner.run(module, fs.readFileSync(prg), { name, mode: flags.mode, cp437: flags.cp437 });
  const what = `${path.relative(source_dir, prg)}`;
  assert.equal(got.status === 'done' ? 0 : 1, want.status, `${what}: exit status (wasm: ${got.status})`);
  assert.equal(got.errors.map((e) => e.text + '\n').join(''), want.stderr, `${what}: error messages`);
  assert.ok(Buffer.from(got.output).equals(want.stdout), `${what}: output\nwasm:\n${Buffer.from(got.output)}\nnative:\n${want.stdout}`);
  // No page and no frames after a syntax error, as the native command writes none.
  if (got.status !== 'syntax error') {
    assert.ok(want.dump && Buffer.from(got.page).equals(want.dump), `${what}: final page`);
    assert.ok(want.frames, `${what}: native frames`);
    assert.equal(got.frames.length, want.frames.length, `${what}: frames recorded`);
    assert.ok(Buffer.from(got.frames).equals(want.frames), `${what}: frame contents`);
  }
  return { what, status: got.status, frames: got.frames.length / runner.frame_bytes };
}

// Numbers of every shape the lexer reads and the runner prints: whole and fractional, long,
// tiny, huge, hex; through ?, STR and arithmetic. A fixed seed keeps the script the same.
function numbers_script() {
  let seed = 0x5eed;
  const next = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const digits = (n) => Array.from({ length: n }, () => Math.floor(next() * 10)).join('');
  const literal = () => {
    const k = Math.floor(next() * 7);
    if (k === 0) return String(Math.floor(next() * 100000));
    if (k === 1) return `${digits(1 + Math.floor(next() * 6))}.${digits(1 + Math.floor(next() * 12))}`;
    if (k === 2) return `0.${'0'.repeat(Math.floor(next() * 30))}${digits(1 + Math.floor(next() * 8))}`;
    if (k === 3) return `${1 + Math.floor(next() * 9)}${digits(Math.floor(next() * 40))}`;
    if (k === 4) return `0x${Math.floor(next() * 2 ** 31).toString(16).toUpperCase()}${next() < 0.3 ? 'FFFFFFFFFF' : ''}`;
    if (k === 5) return `${digits(1 + Math.floor(next() * 3))}.${digits(20 + Math.floor(next() * 20))}`;
    return `.${digits(1 + Math.floor(next() * 5))}`;
  };
  const lines = ['* Numbers through ?, STR and arithmetic.'];
  for (let k = 0; k < 1500; ++k) {
    const a = literal(), b = literal(), c = `${1 + Math.floor(next() * 9)}.${digits(3)}`;
    const width = 1 + Math.floor(next() * 30), dec = Math.floor(next() * 12);
    lines.push(`? ${a}, -${b}, ${a} / ${c}, ${a} * ${b}, ${b} - ${a} / 7, STR(${a} / ${c}, ${width}, ${dec}), STR(-${b}, ${width})`);
  }
  lines.push('? 1 / 3, 2 / 3, 0.1 + 0.2, 0.5, 2.675, 1.005, 123456789012345678, 2 * 0.1');
  return lines.join('\n') + '\n';
}

// The page's menu holds the examples as they are in the tree.
{
  const holder = {};
  new Function('self', fs.readFileSync(path.join(site, 'examples.js'), 'utf8'))(holder);
  const names = holder.scrfx_examples.map((e) => e.name);
  const files = fs.readdirSync(path.join(source_dir, 'docs', 'functions')).filter((n) => n.endsWith('.prg')).sort();
  assert.deepEqual(names, ['demo.prg', ...files], 'the examples in the menu');
  for (const e of holder.scrfx_examples) {
    const file = e.name === 'demo.prg' ? path.join(source_dir, 'examples', 'demo.prg') : path.join(source_dir, 'docs', 'functions', e.name);
    assert.equal(e.text, fs.readFileSync(file, 'utf8'), `the menu's ${e.name}`);
  }
}

const results = [];
const numbers_dir = path.join(work, 'numbers');
fs.mkdirSync(numbers_dir);
fs.writeFileSync(path.join(numbers_dir, 'numbers.prg'), numbers_script());
const sources = [
  path.join(source_dir, 'tests', 'script', 'cases'),
  path.join(source_dir, 'docs', 'functions'),
  path.join(source_dir, 'examples'),
  numbers_dir,
];
for (const dir of sources)
  for (const name of fs.readdirSync(dir).filter((n) => n.endsWith('.prg')).sort()) results.push(compare(dir, name));

assert.equal(results.at(-1).status, 'done', 'the numbers script must run to its end');
// A run that pauses more often than the playground keeps: the first pauses are kept as the
// native runner records them, the rest are counted, and the final page is still the native one.
{
  const lines = ['s := SAVESCREEN(0, 0, 24, 79)', 'ATT(0, 0, 24, 79, 0x1E, "x")'];
  for (let k = 0; k < 9; ++k) lines.push(`IMBOX(0, 0, 24, 79, s, 0)`, `PRNT(${k}, 0, "round ${k}", 0x4F)`);
  const dir = path.join(work, 'many_pauses');
  fs.mkdirSync(dir);
  fs.writeFileSync(path.join(dir, 'many_pauses.prg'), lines.join('\n') + '\n');
  const want = run_native(dir, 'many_pauses.prg', { cp437: false, mode: -1 }, path.join(dir, 'out'));
  const got = runner.run(module, fs.readFileSync(path.join(dir, 'many_pauses.prg')), { name: 'many_pauses.prg' });
  assert.equal(got.status, 'done');
  assert.equal(got.pauses, want.frames.length / runner.frame_bytes, 'every pause counted');
  assert.ok(got.pauses > 16384, 'the script pauses more often than the playground keeps');
  assert.equal(got.frames.length, 16384 * runner.frame_bytes, 'the pauses kept');
  assert.ok(Buffer.from(got.frames).equals(want.frames.subarray(0, got.frames.length)), 'the kept pauses are the first ones');
  assert.ok(Buffer.from(got.page).equals(want.dump), 'the final page');
}

const by_status = {};
for (const r of results) by_status[r.status] = (by_status[r.status] || 0) + 1;
const frames = results.reduce((n, r) => n + r.frames, 0);
console.log(`${results.length} scripts the same in both runners (${JSON.stringify(by_status)}), ${frames} frames`);
assert.ok(results.length >= 30, 'too few scripts found');
