// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's service worker: it keeps one build's files, so that the game opens and plays with
// no network once the page has been seen. The list of files and their SHA-256 are the build's
// (written in by tools/web/lay-out-page.js); a new build is a new worker with a cache of its
// own, filled whole before it takes over, and the old cache goes when it does. A page never runs
// one build's program on another's files: a tab that loaded the old build (its page controlled
// by the old worker) loads again, whole, once the new worker takes over (src/ui/page.js).
'use strict';
const BUILD = /*@BUILD@*/null;
const PREFIX = 'dreb-game-';
const CACHE = PREFIX + BUILD.version;

// SHA-256 taken in a piece at a time. WebCrypto digests only a whole buffer, and a fetch's own
// integrity check holds the whole body until it is checked: either way the tab's process (which
// the worker shares) would hold every file once more, some 20 MB, for the second after the first
// visit's title screen.
const SHA256_K = new Uint32Array([
  0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
  0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
  0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
  0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
  0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
  0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
  0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
  0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
]);

function sha256() {
  const h = new Uint32Array([0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19]);
  const w = new Uint32Array(64);
  const block = new Uint8Array(64);
  let held = 0; // bytes of `block` filled
  let length = 0; // bytes taken in so far
  const compress = (bytes, at) => {
    for (let i = 0; i < 16; i++, at += 4) w[i] = (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    for (let i = 16; i < 64; i++) {
      const x = w[i - 15], y = w[i - 2];
      const s0 = ((x >>> 7) | (x << 25)) ^ ((x >>> 18) | (x << 14)) ^ (x >>> 3);
      const s1 = ((y >>> 17) | (y << 15)) ^ ((y >>> 19) | (y << 13)) ^ (y >>> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    let a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (let i = 0; i < 64; i++) {
      const t1 = (k + (((e >>> 6) | (e << 26)) ^ ((e >>> 11) | (e << 21)) ^ ((e >>> 25) | (e << 7)))
        + ((e & f) ^ (~e & g)) + SHA256_K[i] + w[i]) | 0;
      const t2 = ((((a >>> 2) | (a << 30)) ^ ((a >>> 13) | (a << 19)) ^ ((a >>> 22) | (a << 10)))
        + ((a & b) ^ (a & c) ^ (b & c))) | 0;
      k = g; g = f; f = e; e = (d + t1) | 0; d = c; c = b; b = a; a = (t1 + t2) | 0;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += k;
  };
  const update = (bytes) => {
    length += bytes.length;
    let i = 0;
    if (held) {
      i = Math.min(64 - held, bytes.length);
      block.set(bytes.subarray(0, i), held);
      held += i;
      if (held < 64) return;
      compress(block, 0);
      held = 0;
    }
    for (; i + 64 <= bytes.length; i += 64) compress(bytes, i);
    block.set(bytes.subarray(i), 0);
    held = bytes.length - i;
  };
  const hex = () => {
    const bits = length * 8;
    const tail = new Uint8Array((held < 56 ? 64 : 128) - held);
    tail[0] = 0x80;
    const end = new DataView(tail.buffer);
    end.setUint32(tail.length - 8, Math.floor(bits / 0x100000000));
    end.setUint32(tail.length - 4, bits >>> 0);
    update(tail);
    return Array.from(h, (x) => x.toString(16).padStart(8, '0')).join('');
  };
  return { update, hex };
}

// The SHA-256 of a stream's bytes, in hex. Read into one buffer over and over where the
// stream allows it, so that reading leaves no garbage behind.
async function sha256Hex(stream) {
  const hash = sha256();
  if (!stream) return hash.hex(); // an empty body may have no stream at all
  let reader = null;
  try {
    reader = stream.getReader({ mode: 'byob' });
  } catch {
    reader = stream.getReader();
    for (let read = await reader.read(); !read.done; read = await reader.read()) hash.update(read.value);
    return hash.hex();
  }
  let buffer = new ArrayBuffer(65536);
  for (let read = await reader.read(new Uint8Array(buffer)); !read.done; read = await reader.read(new Uint8Array(buffer))) {
    hash.update(read.value);
    buffer = read.value.buffer;
  }
  return hash.hex();
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      // Asked of the server anew (it answers "not modified" for what the browser already
      // holds). Each answer goes into the cache as it came, the browser's own stream: the
      // worker never reads it.
      const files = Object.entries(BUILD.files);
      await Promise.all(files.map(async ([name]) => {
        let response;
        try {
          response = await fetch(name, { cache: 'no-cache' });
        } catch (error) {
          throw new Error(`${name}: not fetched (${error.message})`);
        }
        if (!response.ok) throw new Error(`${name}: ${response.status}`);
        // A redirected answer may not answer a page's own loading; the host's redirect is
        // kept out of it (a small file: the page itself).
        if (response.redirected) {
          response = new Response(await response.blob(), {
            headers: { 'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream' },
          });
        }
        await cache.put(name, response);
      }));
      // Then what the cache holds is checked against the list, one file at a time: a host
      // half-way through an upload, or a proxy with an older copy, fails this install rather
      // than mixing two builds.
      for (const [name, sum] of files) {
        const kept = await cache.match(name);
        if (!kept || (await sha256Hex(kept.body)) !== sum) throw new Error(`${name}: not of build ${BUILD.version}`);
      }
    } catch (error) {
      await caches.delete(CACHE);
      throw error;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    // A page no worker controlled yet (the first visit) loaded its files from the network, and
    // is taken in charge now, so that it plays offline at once.
    await self.clients.claim();
  })());
});

// A page that knows a new build is waiting lets it take over when the player chooses; the page
// then loads again, whole, from the new build.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' && (name === '' || name === 'index.html')) name = 'index.html';
  if (!Object.prototype.hasOwnProperty.call(BUILD.files, name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(name)) || fetch(request);
  })());
});
