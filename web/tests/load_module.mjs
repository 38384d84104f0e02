// The site's module in Node: emscripten 3.1.6's loader cannot fetch its .wasm there, so the
// bytes are handed to it.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

export async function load_site(site) {
  site = path.resolve(site);
  const require = createRequire(import.meta.url);
  const factory = require(path.join(site, 'scrfx.js'));
  const module = await factory({ wasmBinary: fs.readFileSync(path.join(site, 'scrfx.wasm')) });
  const runner = require(path.join(site, 'runner.js'));
  return { module, runner };
}
