// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tools/web/serve.js as a host for the page: each file with its type, the .br or .gz laid
// beside it sent in its place when the request allows that encoding, a file the browser holds
// already answered "not modified", nothing outside the folder, and a read that fails while a file
// is sent ending that answer only.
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

  for (const name of ['missing.js', 'dreb-game.wasm/'])
    assert.strictEqual((await get(name)).status, 404, name);
  assert.strictEqual((await get('dreb-game.svg')).headers['x-content-type-options'], 'nosniff');
});

// The request's path as sent, byte for byte: node's URL (and fetch, and http.get given a URL)
// would clean "/../" away before it left, and the server would never see it.
function raw(port, target) {
  return new Promise((resolve, reject) => {
    const socket = require('node:net').connect(port, '127.0.0.1', () => {
      socket.write(`GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
    });
    const chunks = [];
    socket.on('data', (c) => chunks.push(c));
    socket.on('end', () => resolve(Buffer.concat(chunks).toString('latin1')));
    socket.on('error', reject);
  });
}

test('nothing outside the folder is served, however the path is written', async (t) => {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'dreb-serve-'));
  const folder = path.join(top, 'page');
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, 'index.html'), 'page');
  fs.writeFileSync(path.join(top, 'secret.txt'), 'secret');
  fs.writeFileSync(path.join(top, 'page-other.txt'), 'beside');
  const server = await serve(folder);
  t.after(() => { server.close(); fs.rmSync(top, { recursive: true, force: true }); });
  const port = server.address().port;
  assert.match(await raw(port, '/index.html'), /^HTTP\/1\.1 200/);
  for (const target of ['/../secret.txt', '/%2e%2e/secret.txt', '/%2E%2E%2Fsecret.txt', '/..%2fsecret.txt',
    '/./../secret.txt', '/..\\secret.txt', '/../page-other.txt', '/%2e%2e/page-other.txt', '/%00', '/%']) {
    const answer = await raw(port, target);
    assert.match(answer, /^HTTP\/1\.1 (400|404)/, target);
    assert.ok(!/secret|beside/.test(answer), target);
  }
});

test('a file that fails while it is sent ends that answer, and the server stays up', async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'dreb-serve-'));
  fs.writeFileSync(path.join(folder, 'dreb-game.data'), Buffer.alloc(100000, 7));
  const server = await serve(folder);
  const createReadStream = fs.createReadStream;
  t.after(() => { fs.createReadStream = createReadStream; server.close(); fs.rmSync(folder, { recursive: true, force: true }); });
  // The disk fails half-way through the file.
  fs.createReadStream = () => {
    const { Readable } = require('node:stream');
    let sent = false;
    return new Readable({
      read() {
        if (!sent) { sent = true; this.push(Buffer.alloc(1000, 7)); } else this.destroy(Object.assign(new Error('EIO'), { code: 'EIO' }));
      },
    });
  };
  const cut = await new Promise((resolve) => {
    require('node:http').get(`http://127.0.0.1:${server.address().port}/dreb-game.data`, (res) => {
      let got = 0;
      res.on('data', (c) => { got += c.length; });
      res.on('end', () => resolve({ complete: res.complete, got }));
      res.on('error', () => resolve({ complete: false, got }));
      res.on('aborted', () => resolve({ complete: false, got }));
    }).on('error', () => resolve({ complete: false, got: 0 }));
  });
  assert.ok(!cut.complete && cut.got < 100000, JSON.stringify(cut));
  fs.createReadStream = createReadStream;
  const again = await new Promise((resolve, reject) => {
    require('node:http').get(`http://127.0.0.1:${server.address().port}/dreb-game.data`, (res) => {
      let got = 0;
      res.on('data', (c) => { got += c.length; });
      res.on('end', () => resolve({ status: res.statusCode, got }));
    }).on('error', reject);
  });
  assert.deepStrictEqual(again, { status: 200, got: 100000 });
});
