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

// The list's SHA-256 in hex, as a fetch's integrity check takes it.
const integrity = (hex) => 'sha256-' + btoa(String.fromCharCode(...hex.match(/../g).map((h) => parseInt(h, 16))));

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      // Asked of the server anew (it answers "not modified" for what the browser already
      // holds), and checked against the list: a host half-way through an upload, or a proxy
      // with an older copy, fails this install rather than mixing two builds. The browser
      // checks each file as it comes, and it goes on into the cache as a stream: the worker,
      // which shares the tab's process, never holds a copy of its own.
      await Promise.all(Object.entries(BUILD.files).map(async ([name, sum]) => {
        let response;
        try {
          response = await fetch(name, { cache: 'no-cache', integrity: integrity(sum) });
        } catch (error) {
          throw new Error(`${name}: not fetched, or not of build ${BUILD.version} (${error.message})`);
        }
        if (!response.ok) throw new Error(`${name}: ${response.status}`);
        await cache.put(name, new Response(response.body, {
          headers: { 'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream' },
        }));
      }));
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
