// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page around the game, in one of the engines players use (tests/web/engines.js), served
// from a plain static server as a host would serve it (precompressed files, validators): the
// loading line, the main window centred at its own size, the icon and the manifest, the service
// worker that keeps the build for playing offline and hands over to a newer build, and the
// message of a browser that lacks WebAssembly or WebGL. Each run is a new browser profile, as a
// first visit is. Waits are for the lines the game writes to the console (src/ui/windowlog.h).
// What went over the network is counted by the host, the same for every engine. A step the
// engine's driver cannot take here is named with its reason.
//
// Usage: node page.js ENGINE PAGE_FOLDER OUT [RUNS]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { ENGINES, cutNetwork, launch, pageFor, waitLog } = require('./engines.js');
const { serve } = require('../../tools/web/serve.js');

const [engine, pageFolder, out, runsArg] = process.argv.slice(2);
if (!ENGINES.includes(engine) || !pageFolder || !out) {
  console.error(`usage: node page.js ${ENGINES.join('|')} PAGE_FOLDER OUT [RUNS]`);
  process.exit(2);
}
const runs = Number(runsArg || 1);
const MAIN = 'Dreb Game for Windows95';
const VIEWPORT = { width: 1024, height: 768 };

// A browser lacking what the game needs, and what the page must say to it.
const LACKING = [
  { what: 'WebAssembly', expect: /WebAssembly に対応していない/,
    before: () => { delete window.WebAssembly; } },
  { what: 'WebGL', expect: /WebGL が使えない/,
    before: () => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
      };
    } },
];

// What the host sent, as it sent it: each answer's file, encoding and bytes.
const sent = [];
function count(server) {
  server.prependListener('request', (req, res) => {
    const writeHead = res.writeHead;
    res.writeHead = function (status, headers, ...rest) {
      const h = Object.fromEntries(Object.entries(headers || {}).map(([k, v]) => [k.toLowerCase(), v]));
      sent.push({ name: new URL(req.url, 'http://host').pathname.split('/').pop(), status,
        encoding: h['content-encoding'] || 'none', bytes: Number(h['content-length'] || 0),
        accepted: req.headers['accept-encoding'] || '' });
      return writeHead.call(this, status, headers, ...rest);
    };
  });
}

class Tab {
  constructor(tab) {
    this.tab = tab;
    this.seen = 0;
  }
  get log() { return this.tab.log; }
  set log(lines) { this.tab.log.length = 0; this.tab.log.push(...lines); }

  static async open(context) {
    return new Tab(await context.newTab());
  }

  fail(what) {
    return new Error(`${what}\n--- console ---\n${this.log.join('\n')}`);
  }

  waitLog(pattern, what, timeoutMs = 60000) { return waitLog(this, pattern, what, timeoutMs); }

  // The main window on top, with its frame's place on the page; and its glyphs all drawn.
  async titleScreen(what) {
    await this.waitLog(new RegExp(`^dreb-game: window shown: "${MAIN}"`), what);
    const m = await this.waitLog(new RegExp(`^dreb-game: window on top: "${MAIN}" at (-?\\d+),(-?\\d+) size (\\d+)x(\\d+) client (-?\\d+),(-?\\d+)$`), what);
    this.seen = 0;
    await this.waitLog(new RegExp(`^dreb-game: glyphs of "${MAIN}" \\(shown\\): all \\d+ characters drawn`), what);
    return m.slice(1).map(Number);
  }

  async shot(name, clip) {
    return this.tab.screenshot(name, clip);
  }
}

async function firstVisit(context, url, shots, step, run) {
  const t = await Tab.open(context);
  // Every text the loading line shows, from the start.
  await t.tab.preload(() => {
    window.statusTexts = [];
    document.addEventListener('DOMContentLoaded', () => {
      const status = document.getElementById('status');
      const note = () => window.statusTexts.push(status.hidden ? '(hidden)' : status.textContent);
      note();
      new MutationObserver(note).observe(status, { childList: true, characterData: true, subtree: true, attributes: true });
    });
  });
  sent.length = 0;
  await t.tab.goto(url);
  const [x, y, width, height, cx, cy] = await t.titleScreen('the title screen on a first visit');
  const before = sent.filter((a) => a.name !== 'ipagp.ttf');
  const bytes = before.reduce((n, a) => n + a.bytes, 0);
  await t.shot(path.join(shots, '01-title-screen.png'));
  // Sent compressed, as a first visit needs: with brotli, under 6 MB in all. A browser that
  // asks for no brotli (WebKit here: Safari asks for it over https only) gets gzip.
  const big = before.filter((a) => /^dreb-game\.(wasm|data|js)$/.test(a.name)
    && a.encoding !== (/\bbr\b/.test(a.accepted) ? 'br' : 'gzip'));
  if (big.length) throw t.fail(`not sent with the best encoding asked for: ${big.map((a) => `${a.name} (${a.encoding}; asked ${a.accepted})`)}`);
  const brotli = before.every((a) => /\bbr\b/.test(a.accepted));
  if (brotli && bytes > 6e6) throw t.fail(`a first visit transferred ${bytes} bytes`);
  if (!brotli) console.log(`run ${run}: skipped in ${engine}: the 6 MB goal of a first visit: the browser asks for no brotli here (${bytes} bytes with gzip)`);

  // The title screen needs no glyph the packed fonts lack: the whole font is not fetched.
  // (Asked by the page itself: the service worker fetches it too, in the background, for
  // offline play, and the host cannot tell the two apart.)
  const fontFetched = await t.tab.evaluate(() => performance.getEntriesByType('resource')
    .map((e) => e.name).filter((n) => n.endsWith('/ipagp.ttf')));
  if (fontFetched.length) throw t.fail(`the whole font was fetched for the title screen: ${fontFetched}`);
  // The whole font, when a name needs it, changes no character already on the screen (the
  // status bar's clock left out): the text laid out with the subset is laid out again with it.
  // It is brought as the game brings it (src/ui/fonts_wasm.cpp).
  const client = { x: cx, y: cy, width: x + width - cx - 4, height: y + height - cy - 30 };
  const subset = await t.shot(path.join(shots, '01-subsets.png'), client);
  await t.tab.evaluate(() => window.drebGame.drebPage.wholeFont().then(() => window.drebGame._dreb_add_whole_fonts()));
  await t.waitLog(/^dreb-game: whole font ipagp\.ttf: IPAPGothic/, 'the whole font');
  const whole = await t.shot(path.join(shots, '01-whole-font.png'), client);
  if (!subset.equals(whole)) throw t.fail('the title screen changed when the whole font came (01-subsets.png, 01-whole-font.png)');

  // The loading line, with its progress, and gone once the game runs.
  const texts = await t.tab.evaluate(() => window.statusTexts);
  const percents = texts.map((s) => /^読み込み中… (\d+)%$/.exec(s)).filter(Boolean).map((m) => Number(m[1]));
  if (!percents.length) throw t.fail(`no loading line with progress: ${JSON.stringify(texts)}`);
  if (percents.some((p, i) => i && p < percents[i - 1])) throw t.fail(`the progress went back: ${percents}`);
  if (texts[texts.length - 1] !== '(hidden)') throw t.fail(`the loading line stayed: ${JSON.stringify(texts)}`);

  // Centred on the game's desktop (the area under the page's bar), at its own size. The game
  // tells where its windows are in the page's pixels.
  const desk = await t.tab.evaluate(() => { const r = document.getElementById('screen').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
  const offBy = [Math.abs(x + width / 2 - (desk[0] + desk[2] / 2)), Math.abs(y + height / 2 - (desk[1] + desk[3] / 2))];
  if (offBy.some((d) => d > 1)) throw t.fail(`the main window at ${x},${y} size ${width}x${height} is not centred on ${desk}`);
  if (!(width < desk[2] / 2 && height < desk[3] - 100))
    throw t.fail(`the main window is ${width}x${height}, not its own size, on ${desk}`);
  // The page's bar and the main window do not overlap: the bar is above the desktop.
  const bar = await t.tab.evaluate(() => document.getElementById('scorefile-tools').getBoundingClientRect().bottom);
  const top = await t.tab.evaluate(() => document.getElementById('screen').getBoundingClientRect().top);
  if (bar > top) throw t.fail(`the score file's tools reach into the game's desktop (${bar} > ${top})`);
  step(`title screen: main window ${width}x${height} at ${x},${y}; ${bytes} bytes transferred; loading line ${percents.join(',')}%`);

  // A click on the desktop around the window leaves the keyboard with the game: the help
  // menu's access keys open the version dialog, and Enter closes it.
  await t.tab.click(desk[0] + 20, desk[1] + desk[3] - 20);
  await t.tab.key('h', ['Alt']);
  await t.tab.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await t.tab.key('a');
  await t.waitLog(/^dreb-game: window shown: "バージョン情報"/, 'the version dialog after a click on the desktop');
  await t.tab.key('Enter');
  await t.waitLog(/^dreb-game: window hidden: "バージョン情報"/, 'the version dialog closed');
  const noise = t.log.filter((l) => /requestActivate|WARNING|Warning/.test(l));
  if (noise.length) throw t.fail(`the console has warnings: ${noise.join(' | ')}`);

  // The tab's icon and the manifest, each as its type, and the manifest's icons.
  const links = await t.tab.evaluate(async () => {
    const got = [];
    const get = async (href) => {
      const r = await fetch(href);
      got.push({ href, status: r.status, type: r.headers.get('Content-Type'), size: (await r.arrayBuffer()).byteLength });
      return r;
    };
    for (const link of document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')) await get(link.href);
    const link = document.querySelector('link[rel="manifest"]');
    const manifest = await (await fetch(link.href)).json();
    await get(link.href);
    for (const icon of manifest.icons) await get(new URL(icon.src, link.href).href);
    return { got, manifest, title: document.title };
  });
  const bad = links.got.filter((l) => l.status !== 200 || !l.size
    || !/^(image\/(svg\+xml|png)|application\/manifest\+json)$/.test(l.type));
  if (bad.length) throw t.fail(`links that do not resolve: ${JSON.stringify(bad)}`);
  const m = links.manifest;
  if (links.title !== 'Dreb Game' || m.name !== 'Dreb Game' || m.display !== 'standalone' || !m.icons.some((i) => i.sizes === '512x512'))
    throw t.fail(`title "${links.title}", manifest ${JSON.stringify(m)}`);

  // The worker in charge of the page.
  await t.tab.waitFor(() => navigator.serviceWorker.controller
    && navigator.serviceWorker.controller.state === 'activated', 60000);
  step(`${links.got.length} icon and manifest links resolve; the title screen the same with the whole font; the service worker active`);
  return t;
}

async function offline(t, server, shots, step) {
  const cut = await cutNetwork(t.tab, server);
  try {
    sent.length = 0;
    t.log = []; t.seen = 0;
    await t.tab.reload();
    await t.titleScreen('the title screen offline');
    // The whole font kept for offline play too, for a name that needs it.
    await t.tab.evaluate(() => window.drebGame.drebPage.wholeFont().then(() => window.drebGame._dreb_add_whole_fonts()));
    await t.waitLog(/^dreb-game: whole font ipagp\.ttf: IPAPGothic/, 'the whole font offline');
    await t.shot(path.join(shots, '02-offline.png'));
    const status = await t.tab.evaluate(() => document.getElementById('status').hidden);
    if (!status) throw t.fail('the page shows a message offline');
    // (A driver cuts the tab's network, not the browser's own check for a newer sw.js.)
    const reached = sent.filter((a) => a.name !== 'sw.js');
    if (reached.length) throw t.fail(`offline, the host still answered ${reached.map((a) => a.name)}`);
    step(`offline (${cut.how}): the title screen again, every file from the service worker`);
  } finally {
    await cut.restore();
  }
}

// A newer build put on the host: this one with its licence text changed, listed anew in sw.js
// under a version ending in `suffix`. The changed licence goes on the host too, unless the
// upload is only half done (`uploaded` false). What is changed is sent as it is (the .br and .gz
// beside it would be the old build's); restore() puts the old build back.
function putNewerBuild(folder, suffix, uploaded) {
  const kept = {};
  for (const name of uploaded ? ['sw.js', 'LICENSE.txt'] : ['sw.js'])
    for (const ext of ['', '.br', '.gz']) {
      const f = path.join(folder, name + ext);
      if (fs.existsSync(f)) { kept[f] = fs.readFileSync(f); if (ext) fs.unlinkSync(f); }
    }
  const sw = path.join(folder, 'sw.js');
  const was = fs.readFileSync(sw, 'utf8');
  const build = JSON.parse(/const BUILD = (.*);/.exec(was)[1]);
  const licence = Buffer.concat([fs.readFileSync(path.join(folder, 'LICENSE.txt')), Buffer.from('\n')]);
  if (uploaded) fs.writeFileSync(path.join(folder, 'LICENSE.txt'), licence);
  const next = { version: `${build.version.slice(0, 12)}${suffix}`,
    files: { ...build.files, 'LICENSE.txt': require('crypto').createHash('sha256').update(licence).digest('hex') } };
  fs.writeFileSync(sw, was.replace(/const BUILD = .*;/, () => `const BUILD = ${JSON.stringify(next)};`));
  return { build, next, licence, restore: () => { for (const [f, data] of Object.entries(kept)) fs.writeFileSync(f, data); } };
}

// A newer build half uploaded: its sw.js is on the host, its LICENSE.txt is still the old
// build's. The newer worker's install fails on that file, nothing is offered, and the old
// build's cache stays the only one.
async function halfUploaded(t, folder, step) {
  const host = putNewerBuild(folder, 'half', false);
  try {
    const state = await t.tab.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing || registration.waiting;
      if (!worker) return 'no newer worker';
      if (worker.state === 'redundant' || worker.state === 'installed') return worker.state;
      return new Promise((resolve) => worker.addEventListener('statechange', () => {
        if (worker.state === 'redundant' || worker.state === 'installed') resolve(worker.state);
      }));
    });
    if (state !== 'redundant') throw t.fail(`the half-uploaded build's worker ended ${state}, not redundant`);
    const left = await t.tab.evaluate(() => caches.keys());
    if (left.join() !== `dreb-game-${host.build.version}`) throw t.fail(`caches after the half-uploaded build: ${left}`);
    if (!(await t.tab.evaluate(() => document.getElementById('update').hidden))) throw t.fail('a half-uploaded build offered');
    step(`a newer build half uploaded (its LICENSE.txt still the old one): its install failed, ${left} kept alone`);
  } finally {
    host.restore();
  }
}

// A newer build put on the host whole: the page offers it, and once taken the old build's
// cache is gone.
async function update(t, folder, step) {
  const host = putNewerBuild(folder, 'next', true);
  try {
    t.log = []; t.seen = 0;
    await t.tab.reload();
    await t.titleScreen('the title screen with a newer build on the host');
    await t.tab.waitFor(() => !document.getElementById('update').hidden, 60000);
    const caches = () => t.tab.evaluate(() => caches.keys());
    const both = await caches();
    if (both.length !== 2) throw t.fail(`caches while the newer build waits: ${both}`);
    t.log = []; t.seen = 0;
    await t.tab.clickOn('#update button');
    await t.titleScreen('the title screen of the newer build');
    const left = await caches();
    if (left.join() !== `dreb-game-${host.next.version}`) throw t.fail(`caches after the newer build took over: ${left}`);
    const served = await t.tab.evaluate(async () => (await (await fetch('LICENSE.txt')).text()).length);
    if (served !== host.licence.length) throw t.fail(`the licence served is ${served} long, not the newer build's`);
    step(`a newer build offered, taken, and the old cache gone (${both} -> ${left})`);
  } finally {
    host.restore();
  }
}

async function lacking(browser, url, shots, step) {
  for (const { what, expect, before } of LACKING) {
    const context = await browser.newContext();
    try {
      const t = await Tab.open(context);
      await t.tab.preload(before);
      sent.length = 0;
      await t.tab.goto(url);
      const text = await t.tab.evaluate(() => document.getElementById('status').textContent);
      await t.tab.screenshot(path.join(shots, `03-no-${what}.png`));
      if (!expect.test(text)) throw t.fail(`without ${what} the page says "${text}"`);
      await new Promise((r) => setTimeout(r, 500));
      const fetched = await t.tab.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
      if (fetched.some((u) => /dreb-game\.(js|wasm|data)$/.test(u))) throw t.fail(`without ${what} the game was still loaded: ${fetched}`);
      step(`without ${what}: "${text}"`);
    } finally {
      await context.close();
    }
  }
}

async function runOnce(browser, server, folder, url, run) {
  const shots = path.join(out, runs > 1 ? `run${run}` : '.');
  fs.mkdirSync(shots, { recursive: true });
  const step = (text) => console.log(`run ${run}: ${text}`);
  const context = await browser.newContext();
  let t;
  try {
    t = await firstVisit(context, url, shots, step, run);
    await offline(t, server, shots, step);
    await halfUploaded(t, folder, step);
    await update(t, folder, step);
  } finally {
    await context.close().catch(() => {});
    if (t) fs.writeFileSync(path.join(shots, 'console.log'), t.log.join('\n') + '\n');
  }
  await lacking(browser, url, shots, step);
}

(async () => {
  fs.mkdirSync(out, { recursive: true });
  // A copy of the page: the update test changes files in it.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'dreb-page-'));
  for (const e of fs.readdirSync(pageFolder, { withFileTypes: true }))
    if (e.isFile()) fs.copyFileSync(path.join(pageFolder, e.name), path.join(copy, e.name));
  const folder = pageFor(engine, copy);
  const server = await serve(folder);
  count(server);
  // ?windowlog: the game writes its windows to the console, which the test reads.
  const url = `http://127.0.0.1:${server.address().port}/?windowlog`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `dreb-${engine}-`));
  const browser = await launch(engine, profile);
  let failed = 0;
  try {
    for (let run = 1; run <= runs; run++) {
      const began = Date.now();
      try {
        await runOnce(browser, server, folder, url, run);
        console.log(`run ${run}: passed in ${((Date.now() - began) / 1000).toFixed(1)} s`);
      } catch (e) {
        failed++;
        console.log(`run ${run}: FAILED: ${e.stack || e.message}`);
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(folder, { recursive: true, force: true });
    fs.rmSync(copy, { recursive: true, force: true });
  }
  console.log(`web page (${engine}): ${runs - failed} of ${runs} runs passed; screenshots in ${out}`);
  process.exit(failed ? 1 : 0);
})();
