// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The last step of laying out the page, once its files are copied to FOLDER:
// - index.html learns the sizes of what it loads, for its progress line;
// - index.html and the program's JavaScript are minified (Debian's node-terser for the scripts):
//   they are fetched before the title screen, and their sources stay readable;
// - sw.js gets the list of the page's files (every file at FOLDER's top) with their SHA-256 and
//   a version made from them, so a new build's worker replaces the old one's files all at once;
// - each compressible file gets its .br (brotli, quality 11) and .gz beside it, for hosts that
//   send them as they are;
// - SIZES_OUT tells each file's sizes and what a first visit transfers.
//
// Usage: node lay-out-page.js FOLDER SIZES_OUT
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

// Debian installs node's modules outside the search path of a node installed elsewhere.
process.env.NODE_PATH = [process.env.NODE_PATH, '/usr/share/nodejs'].filter(Boolean).join(path.delimiter);
require('module').Module._initPaths();
let terser;
try {
  terser = require('terser');
} catch (e) {
  console.error('lay-out-page.js: no terser to minify with (Debian\'s node-terser; make web installs it)');
  process.exit(1);
}

const [folder, sizesOut] = process.argv.slice(2);
if (!folder || !sizesOut) {
  console.error('usage: node lay-out-page.js FOLDER SIZES_OUT');
  process.exit(2);
}

// What the page fetches before the title screen shows; the whole font, the worker and the
// icons for installing come after it.
const FIRST_VISIT = ['index.html', 'dreb-game.js', 'dreb-game.wasm', 'dreb-game.data', 'dreb-game.svg',
  'manifest.webmanifest'];
const COMPRESSIBLE = new Set(['.html', '.js', '.wasm', '.data', '.ttf', '.svg', '.webmanifest', '.json', '.txt']);
const PRECOMPRESSED = new Set(['.br', '.gz']);

const file = (name) => path.join(folder, name);
// What each .br and .gz was made from, beside SIZES_OUT (the build's folder, not the page's).
const stamps = path.join(path.dirname(path.resolve(sizesOut)), 'page-compressed');
fs.mkdirSync(stamps, { recursive: true });
const pageFiles = () => fs.readdirSync(folder, { withFileTypes: true })
  .filter((e) => e.isFile() && !PRECOMPRESSED.has(path.extname(e.name)))
  .map((e) => e.name).sort();

function fill(name, marker, value) {
  const text = fs.readFileSync(file(name), 'utf8');
  if (!text.includes(marker)) throw new Error(`${name} has no ${marker}`);
  fs.writeFileSync(file(name), text.replace(marker, value));
}

// The copies are fresh from the build each time: compressing again only what changed keeps a
// rebuild quick (quality 11 takes most of a minute on the program).
function compress(name) {
  const source = file(name);
  const data = fs.readFileSync(source);
  const sum = crypto.createHash('sha256').update(data).digest('hex');
  const stamp = path.join(stamps, `${name}.sha256`);
  const same = fs.existsSync(stamp) && fs.readFileSync(stamp, 'utf8') === sum
    && fs.existsSync(`${source}.br`) && fs.existsSync(`${source}.gz`);
  if (!same) {
    fs.writeFileSync(`${source}.br`, zlib.brotliCompressSync(data, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
    } }));
    fs.writeFileSync(`${source}.gz`, zlib.gzipSync(data, { level: 9 }));
    fs.writeFileSync(stamp, sum);
  }
  return { br: fs.statSync(`${source}.br`).size, gz: fs.statSync(`${source}.gz`).size };
}

const size = (name) => fs.statSync(file(name)).size;

// Top-level names stay as they are: the page's scripts share them, and the page calls the
// program's createQtAppInstance.
const TERSER = { ecma: 2020, compress: { passes: 2 }, mangle: true, format: { comments: false } };
async function minifyScript(code) {
  const result = await terser.minify(code, TERSER);
  if (result.code === undefined) throw new Error('terser returned nothing');
  return result.code;
}

// The program's JavaScript takes terser some seconds: what it made is kept for the same input.
async function minifyProgram(name) {
  const code = fs.readFileSync(file(name), 'utf8');
  const sum = crypto.createHash('sha256').update(code).digest('hex');
  const kept = path.join(stamps, `${name}.min`);
  const keptSum = `${kept}.source.sha256`;
  if (!(fs.existsSync(kept) && fs.existsSync(keptSum) && fs.readFileSync(keptSum, 'utf8') === sum)) {
    fs.writeFileSync(kept, await minifyScript(code));
    fs.writeFileSync(keptSum, sum);
  }
  fs.copyFileSync(kept, file(name));
}

// The page: its scripts through terser, its style and markup without comments or runs of
// white space (which render as one space; the page has no preformatted text).
async function minifyPage(name) {
  const html = fs.readFileSync(file(name), 'utf8');
  const parts = [];
  let last = 0;
  const block = /<(script|style)(\s[^>]*)?>([\s\S]*?)<\/\1>/gi;
  const markup = (text) => text.replace(/<!--[\s\S]*?-->/g, '').replace(/\s*\n\s*/g, '\n').replace(/[ \t]+/g, ' ');
  for (let m; (m = block.exec(html));) {
    parts.push(markup(html.slice(last, m.index)));
    const [whole, tag, attributes = '', body] = m;
    let inner = body;
    if (tag.toLowerCase() === 'style')
      inner = body.replace(/\/\*[\s\S]*?\*\//g, '').replace(/\s+/g, ' ').replace(/\s*([{};,>])\s*/g, '$1').replace(/:\s+/g, ':').trim();
    else if (!/\bsrc=/i.test(attributes) && !/\btype=/i.test(attributes))
      inner = await minifyScript(body);
    parts.push(whole.slice(0, whole.indexOf('>') + 1) + inner + `</${tag}>`);
    last = m.index + whole.length;
  }
  parts.push(markup(html.slice(last)));
  fs.writeFileSync(file(name), parts.join('').trim() + '\n');
}

async function main() {
  fill('index.html', '/*@SIZES@*/null', JSON.stringify({ wasm: size('dreb-game.wasm'), data: size('dreb-game.data') }));
  await minifyPage('index.html');
  await minifyProgram('dreb-game.js');

  // Every file but the worker, which lists them.
  const sums = {};
  for (const name of pageFiles().filter((n) => n !== 'sw.js'))
    sums[name] = crypto.createHash('sha256').update(fs.readFileSync(file(name))).digest('hex');
  const version = crypto.createHash('sha256').update(JSON.stringify(sums)).digest('hex').slice(0, 16);
  fill('sw.js', '/*@BUILD@*/null', JSON.stringify({ version, files: sums }));

  const rows = [];
  let firstVisit = { raw: 0, gz: 0, br: 0 };
  for (const name of pageFiles()) {
    const raw = size(name);
    const packed = COMPRESSIBLE.has(path.extname(name)) && raw > 1024 ? compress(name) : { br: raw, gz: raw };
    rows.push(`  ${name.padEnd(24)} ${String(raw).padStart(10)} ${String(packed.gz).padStart(10)} ${String(packed.br).padStart(10)}`);
    if (FIRST_VISIT.includes(name)) {
      firstVisit.raw += raw; firstVisit.gz += packed.gz; firstVisit.br += packed.br;
    }
  }
  const summary = [
    `make web: the page's files (bytes: raw, gzip, brotli), version ${version}:`,
    `  ${'file'.padEnd(24)} ${'raw'.padStart(10)} ${'gzip'.padStart(10)} ${'brotli'.padStart(10)}`,
    ...rows,
    `make web: a first visit transfers ${firstVisit.br} bytes (${(firstVisit.br / 1e6).toFixed(2)} MB with brotli; `
      + `${(firstVisit.gz / 1e6).toFixed(2)} MB with gzip, ${(firstVisit.raw / 1e6).toFixed(2)} MB uncompressed: ${FIRST_VISIT.join(', ')})`,
  ];
  fs.writeFileSync(sizesOut, summary.join('\n') + '\n');
  console.log(summary[summary.length - 1]);
}

main().catch((e) => {
  console.error(`lay-out-page.js: ${e.stack || e}`);
  process.exit(1);
});
