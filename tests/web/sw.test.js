// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The service worker's check of the files it keeps (packaging/web/sw.js): the SHA-256 it takes
// a piece at a time is the SHA-256 of the whole, however the stream cuts the bytes, whether it
// can be read into one buffer (a byte stream) or not.
// Usage: node --test tests/web/sw.test.js
'use strict';
const assert = require('node:assert');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const vm = require('node:vm');

const source = fs.readFileSync(path.join(__dirname, '../../packaging/web/sw.js'), 'utf8')
  .replace('/*@BUILD@*/null', JSON.stringify({ version: 'test', files: {} }));
const worker = vm.createContext({ self: { addEventListener() {} }, ReadableStream, Uint8Array, Uint32Array, DataView, ArrayBuffer });
vm.runInContext(source, worker);
const { sha256Hex } = worker;

// The bytes in pieces of `piece` bytes, as a byte stream (which a reader can read into a
// buffer of its own) or as a plain one.
function stream(bytes, piece, byteStream) {
  let at = 0;
  const pull = (controller) => {
    if (at >= bytes.length) {
      controller.close();
      if (controller.byobRequest) controller.byobRequest.respond(0);
      return;
    }
    const next = bytes.subarray(at, at + piece);
    at += next.length;
    controller.enqueue(new Uint8Array(next));
  };
  return byteStream ? new ReadableStream({ type: 'bytes', pull }) : new ReadableStream({ pull });
}

test('the SHA-256 of what a stream holds, however it comes', async () => {
  // Lengths about the 64-byte block and the 56 bytes after which the length takes a block of its own.
  for (const length of [0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 200000]) {
    const bytes = crypto.randomBytes(length);
    const want = crypto.createHash('sha256').update(bytes).digest('hex');
    for (const piece of [1, 7, 64, 65536]) {
      if (length > 1000 && piece < 64) continue;
      for (const byteStream of [true, false])
        assert.strictEqual(await sha256Hex(stream(bytes, piece, byteStream)), want, `${length} bytes, pieces of ${piece}, ${byteStream ? 'byte stream' : 'plain stream'}`);
    }
  }
  assert.strictEqual(await sha256Hex(null), crypto.createHash('sha256').digest('hex'), 'a body with no stream');
});
