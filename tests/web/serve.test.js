// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tools/web/serve.js as a host for the page: each file with its type, the .br or .gz laid
// beside it sent in its place when the request allows that encoding, and a file the browser
// holds already answered "not modified".
// Usage: node --test tests/web/serve.test.js
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');
const zlib = require('node:zlib');
const { serve } = require('../../tools/web/serve.js');

const program = Buffer.from('\0asm'.repeat(4000));
const files = {
  'dreb-game.wasm': program,
  'dreb-game.wasm.br': zlib.brotliCompressSync(program),
  'dreb-game.wasm.gz': zlib.gzipSync(program),
  'manifest.webmanifest': Buffer.from('{"name":"Dreb Game"}'),
  'dreb-game.svg': Buffer.from('<svg xmlns="http://www.w3.org/2000/svg"/>'),
  'favicon.ico': Buffer.from([0, 0, 1, 0]),
  'data.json': Buffer.from('{}'),
};

test('the page served as a host serves it', async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'dreb-serve-'));
  for (const [name, data] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), data);
  const server = await serve(folder);
  t.after(() => { server.close(); fs.rmSync(folder, { recursive: true, force: true }); });
  const url = (name) => `http://127.0.0.1:${server.address().port}/${name}`;
  // node's fetch would undo the encoding: the raw answer is read with http.get.
  const get = (name, headers = {}) => new Promise((resolve, reject) => {
    require('node:http').get(url(name), { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });

  const encodings = [
    { accept: 'gzip, deflate, br', encoding: 'br', body: files['dreb-game.wasm.br'] },
    { accept: 'br;q=1.0, gzip;q=0.8', encoding: 'br', body: files['dreb-game.wasm.br'] },
    { accept: 'gzip', encoding: 'gzip', body: files['dreb-game.wasm.gz'] },
    { accept: 'br;q=0, gzip', encoding: 'gzip', body: files['dreb-game.wasm.gz'] },
    { accept: 'identity', encoding: undefined, body: program },
    { accept: undefined, encoding: undefined, body: program },
  ];
  for (const { accept, encoding, body } of encodings) {
    const r = await get('dreb-game.wasm', accept ? { 'accept-encoding': accept } : {});
    assert.strictEqual(r.status, 200, accept);
    assert.strictEqual(r.headers['content-encoding'], encoding, accept);
    assert.strictEqual(r.headers['content-type'], 'application/wasm', accept);
    assert.strictEqual(r.headers.vary, 'Accept-Encoding', accept);
    assert.ok(r.body.equals(body), accept);
  }

  const types = {
    'manifest.webmanifest': 'application/manifest+json', 'dreb-game.svg': 'image/svg+xml',
    'favicon.ico': 'image/x-icon', 'data.json': 'application/json',
  };
  for (const [name, type] of Object.entries(types))
    assert.strictEqual((await get(name)).headers['content-type'], type, name);

  // Asked again with the validator it was given: not sent again, per encoding.
  for (const accept of ['br', 'identity']) {
    const first = await get('dreb-game.wasm', { 'accept-encoding': accept });
    const again = await get('dreb-game.wasm', { 'accept-encoding': accept, 'if-none-match': first.headers.etag });
    assert.strictEqual(again.status, 304, accept);
    assert.strictEqual(again.body.length, 0, accept);
  }
  const other = await get('dreb-game.wasm', { 'accept-encoding': 'identity', 'if-none-match': (await get('dreb-game.wasm', { 'accept-encoding': 'br' })).headers.etag });
  assert.strictEqual(other.status, 200);

  for (const name of ['missing.js', '../etc/passwd', 'dreb-game.wasm/'])
    assert.strictEqual((await get(name)).status, 404, name);
});
