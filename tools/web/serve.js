// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A plain static web server for the page, as any web host would be: files by name, with the
// types browsers need (a .wasm must be application/wasm to compile while it downloads), the
// .br or .gz laid beside a file sent in its place when the browser takes that encoding, and
// validators (ETag, Last-Modified) so that the browser's cache and the page's service worker
// ask again cheaply, and nosniff, so a browser never takes a file for another type than the one
// sent. A file that cannot be read while it is sent ends that answer, never the server. Used by
// `make web-play` and by the tests.
//
// Usage: node serve.js FOLDER [PORT]   (prints the address; PORT 0 or none: any free port)
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.ico': 'image/x-icon', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.ttf': 'font/ttf', '.log': 'text/plain; charset=utf-8',
};
// Best first.
const encodings = [['br', '.br'], ['gzip', '.gz']];

// The encodings a request's Accept-Encoding allows (a q of 0 refuses one).
function accepted(header) {
  const allowed = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) allowed.add(name);
  }
  return allowed;
}

function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    try {
      answer(req, res);
    } catch {
      // The file went or changed between the looks (a build laying the page out again).
      if (!res.headersSent) res.writeHead(500);
      res.end();
    }
  });
  function answer(req, res) {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400); res.end(); return;
    }
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404); res.end(); return;
    }
    const allowed = accepted(req.headers['accept-encoding']);
    const [encoding, sent] = encodings.map(([name, ext]) => [name, file + ext])
      .find(([name, packed]) => allowed.has(name) && fs.existsSync(packed)) || [null, file];
    const stat = fs.statSync(sent);
    const headers = {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': stat.size,
      'Last-Modified': stat.mtime.toUTCString(),
      ETag: `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`,
      // Kept, but asked about again each time: a new build shows at once.
      'Cache-Control': 'no-cache',
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    if (req.headers['if-none-match'] === headers.ETag) {
      delete headers['Content-Length'];
      res.writeHead(304, headers); res.end(); return;
    }
    res.writeHead(200, headers);
    if (req.method === 'HEAD') { res.end(); return; }
    const stream = fs.createReadStream(sent);
    // Cut short: the browser sees an answer shorter than its length, and asks again.
    stream.on('error', () => res.destroy());
    stream.pipe(res);
  }
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.js FOLDER [PORT]');
    process.exit(2);
  }
  serve(folder, Number(port || 0)).then((server) => {
    console.log(`http://127.0.0.1:${server.address().port}/`);
  }, (error) => {
    console.error(`serve.js: ${error.message}`);
    process.exit(1);
  });
}
