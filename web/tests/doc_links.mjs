// The function reference links each of its example scripts to the playground, the script in the
// link. This checks the links are the scripts as they stand; with --update it writes them.
//
//   node doc_links.mjs SOURCE_DIR [--update]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

// Where the README's line serves the site.
export const playground_url = 'http://localhost:8000/';

const [source_dir, flag] = process.argv.slice(2);
const doc_path = path.join(path.resolve(source_dir), 'docs', 'functions.md');
const link_line = /^\[Run [^\]]* in the playground\]\(.*\)$/;

// The document without its playground links, each with the blank line before it.
function without_links(lines) {
  const out = [];
  for (const line of lines) {
    if (link_line.test(line)) {
      if (out.length && out[out.length - 1] === '') out.pop();
      continue;
    }
    out.push(line);
  }
  return out;
}

// A link after the first block naming each script, its fence closed.
function with_links(lines) {
  const out = [];
  const linked = new Set();
  let pending = null;  // the script whose block is open, and whether its fence has opened
  for (const line of lines) {
    out.push(line);
    const marker = /^<!-- [a-z]+: (functions\/[\w-]+\.prg)\b.*-->$/.exec(line);
    if (marker && !linked.has(marker[1]) && !pending) {
      pending = { script: marker[1], open: false };
      continue;
    }
    if (pending && line.startsWith('```')) {
      if (!pending.open) pending.open = true;
      else {
        const text = fs.readFileSync(path.join(path.dirname(doc_path), pending.script));
        const name = path.basename(pending.script);
        out.push('', `[Run ${name} in the playground](${playground_url}?run=${text.toString('base64url')})`);
        linked.add(pending.script);
        pending = null;
      }
    }
  }
  return { lines: out, linked };
}

const current = fs.readFileSync(doc_path, 'utf8');
const { lines, linked } = with_links(without_links(current.split('\n')));
const wanted = lines.join('\n');
const scripts = fs.readdirSync(path.join(path.dirname(doc_path), 'functions')).filter((n) => n.endsWith('.prg'));
assert.deepEqual([...linked].map((s) => path.basename(s)).sort(), scripts.sort(), 'every example script has a link');
if (flag === '--update') {
  if (wanted !== current) fs.writeFileSync(doc_path, wanted);
  console.log(`${linked.size} playground links written`);
} else {
  assert.ok(wanted === current,
    'docs/functions.md: a playground link is not its script as it stands; run node web/tests/doc_links.mjs . --update');
  console.log(`${linked.size} playground links are their scripts`);
}
