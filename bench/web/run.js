// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// make web-bench: the page against the floor's (a bare Qt window linked the same way, in
// PAGE/floor), in Debian's chromium, headless. For each, RUNS times in turns: a cold visit
// (a new browser profile: no HTTP cache, no service worker) and then a warm one (the same
// profile, a new tab). Each visit gives the time from the navigation's start to the console
// line the program writes when its main window shows, the bytes that came over the network
// before it (what a player waits for) and in the second after it (the service worker keeping
// the page for offline play), and, a second after the window showed, the memory: the program's (WebAssembly), the page's
// JavaScript heap and the buffers it holds, and the tab's whole renderer process (RSS).
// Prints a table in the style of `make bench` and writes every figure to web-bench.json beside
// PAGE (never inside it: every file there is part of the page a host serves).
// Nothing here fails on a figure: the exit status tells only whether the bench could run.
//
// Usage: node run.js PAGE_FOLDER [RUNS]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

const root = path.resolve(__dirname, '../..');
const { launchChromium } = require(path.join(root, 'tests/web/engines.js'));
const { serve } = require(path.join(root, 'tools/web/serve.js'));

const [pageFolder, runsArg] = process.argv.slice(2);
if (!pageFolder) {
  console.error('usage: node run.js PAGE_FOLDER [RUNS]');
  process.exit(2);
}
const runs = Math.max(1, Number(runsArg || 5));
// As the desktop bench takes its RSS a second after the map.
const SETTLE_MS = 1000;
const TIME_GOAL = 1.05;
const COLD_BYTES_GOAL = 3000000;
const MEMORY_GOAL = 1.15;

const programs = {
  game: { path: '/', query: '?windowlog', shown: /^dreb-game: window shown: "Dreb Game for Windows95"/ },
  floor: { path: '/floor/', shown: /^dreb-floor: window shown: "Floor for Windows95"/ },
};

// Runs in the page before its own scripts: every console line with the time it was written
// (performance.now(): milliseconds from the navigation's start), and the moments the program's
// WebAssembly was compiled and its main() about to run.
function markPage() {
  const marks = [];
  window.__drebBench = marks;
  const mark = (text) => marks.push([performance.now(), text]);
  for (const kind of ['log', 'warn', 'error', 'info']) {
    const write = console[kind];
    console[kind] = function (...args) {
      mark(String(args[0]));
      return write.apply(this, args);
    };
  }
  for (const name of ['instantiateStreaming', 'instantiate']) {
    const f = WebAssembly[name];
    if (!f) continue;
    WebAssembly[name] = function (...args) {
      return f.apply(this, args).then((result) => {
        mark(`bench: ${name} done`);
        return result;
      });
    };
  }
  // When the page, not the network, has each file fetched by XHR (the packed files, .data):
  // the first listener runs before the page's own onload, the second after it.
  const open = XMLHttpRequest.prototype.open;
  XMLHttpRequest.prototype.open = function (method, url, ...rest) {
    const name = String(url).split('/').pop();
    this.addEventListener('load', () => mark(`bench: loaded ${name}`));
    const send = this.send;
    this.send = function (...args) {
      this.addEventListener('load', () => mark(`bench: handled ${name}`));
      return send.apply(this, args);
    };
    return open.call(this, method, url, ...rest);
  };
  // The page's program factory (emscripten's MODULARIZE): onRuntimeInitialized runs right
  // before main().
  let factory;
  Object.defineProperty(window, 'createQtAppInstance', {
    configurable: true,
    get: () => factory && ((config = {}) => {
      const before = config.onRuntimeInitialized;
      config.onRuntimeInitialized = function (...args) {
        mark('bench: main');
        if (before) return before.apply(this, args);
      };
      return factory(config);
    }),
    set: (f) => { factory = f; },
  });
}

// Bytes over the network, as the browser counts them (CDP Network.loadingFinished's
// encodedDataLength): the page's own requests, less those a service worker or a cache
// answered; plus whatever a service worker fetched itself.
class Traffic {
  constructor() { this.reset(); }
  reset() {
    this.page = 0;
    this.fromWorker = 0; // answered by a service worker, from wherever it had them
    this.fromCache = 0; // answered by the HTTP cache (the count, not bytes)
    this.worker = 0;
    this.files = {};
  }
  watchPage(cdp) {
    const requests = new Map();
    cdp.on('Network.requestWillBeSent', (e) => requests.set(e.requestId, { url: e.request.url }));
    cdp.on('Network.requestServedFromCache', (e) => { (requests.get(e.requestId) || {}).cached = true; });
    cdp.on('Network.responseReceived', (e) => {
      const r = requests.get(e.requestId);
      if (!r) return;
      r.worker = e.response.fromServiceWorker;
      r.cached = r.cached || e.response.fromDiskCache || e.response.fromPrefetchCache;
    });
    cdp.on('Network.loadingFinished', (e) => {
      const r = requests.get(e.requestId);
      if (!r) return;
      const name = path.basename(new URL(r.url).pathname) || 'index.html';
      if (r.worker) {
        this.fromWorker += e.encodedDataLength;
      } else if (r.cached) {
        this.fromCache++;
      } else {
        this.page += e.encodedDataLength;
        this.files[name] = (this.files[name] || 0) + e.encodedDataLength;
      }
    });
  }
  watchWorker(cdp) {
    cdp.on('Network.loadingFinished', (e) => { this.worker += e.encodedDataLength; });
  }
  get network() { return this.page + this.worker; }
}

// What the server wrote to its sockets, headers included: the check on the browser's count,
// which can miss what a service worker fetched before the bench attached to it.
function countServerBytes(server) {
  let closed = 0;
  const open = new Set();
  server.on('connection', (socket) => {
    open.add(socket);
    socket.on('close', () => { open.delete(socket); closed += socket.bytesWritten; });
  });
  return () => closed + [...open].reduce((sum, s) => sum + s.bytesWritten, 0);
}

async function launch(profile, traffic) {
  const browser = await launchChromium(profile);
  browser.on('targetcreated', async (target) => {
    if (target.type() !== 'service_worker') return;
    try {
      const cdp = await target.createCDPSession();
      traffic.watchWorker(cdp);
      await cdp.send('Network.enable');
    } catch {
      // A worker gone before the bench reached it: the server's count still has its bytes.
    }
  });
  return browser;
}

// The names the browser gives its processes (a moment's trace holds them), by process id.
async function processNames(cdp) {
  const names = {};
  const collect = (e) => {
    for (const event of e.value) if (event.ph === 'M' && event.name === 'process_name') names[event.pid] = event.args.name;
  };
  cdp.on('Tracing.dataCollected', collect);
  try {
    const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
    await cdp.send('Tracing.start', { transferMode: 'ReportEvents',
      traceConfig: { includedCategories: ['disabled-by-default-devtools.timeline', '__metadata'], excludedCategories: ['*'] } });
    await cdp.send('Tracing.end');
    await complete;
  } finally {
    cdp.off('Tracing.dataCollected', collect);
  }
  return names;
}

// The resident memory of the tab's renderer process: of a new browser's renderers, the one that
// compiled and ran the program has by far the most CPU time (the others are spares). Headless
// Chromium's own WebUI renderer is not one of them, though it can have spent more CPU than the
// tab's; its name tells it apart.
async function rendererRss(browser) {
  const cdp = await browser.target().createCDPSession();
  try {
    const names = await processNames(cdp);
    const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
    const renderers = processInfo.filter((p) => p.type === 'renderer' && (names[p.id] || 'Renderer') === 'Renderer')
      .sort((a, b) => b.cpuTime - a.cpuTime);
    if (!renderers.length) return null;
    const status = fs.readFileSync(`/proc/${renderers[0].id}/status`, 'utf8');
    const kib = status.match(/^VmRSS:\s+(\d+) kB/m);
    return kib ? Number(kib[1]) * 1024 : null;
  } catch {
    return null;
  } finally {
    await cdp.detach();
  }
}

// first: the browser's first visit, the only one whose renderer can be told from the others.
async function visit(browser, url, program, traffic, serverBytes, first) {
  const tab = await browser.newPage();
  try {
    await tab.setViewport({ width: 1024, height: 768 });
    const cdp = await tab.createCDPSession();
    traffic.reset();
    traffic.watchPage(cdp);
    await cdp.send('Network.enable');
    await cdp.send('Performance.enable');
    await tab.evaluateOnNewDocument(markPage);
    const errors = [];
    tab.on('pageerror', (e) => errors.push(e.message));
    const serverBefore = serverBytes();
    // ?windowlog: the game writes the line of its window shown.
    await tab.goto(url + program.path + (program.query || ''));
    const shownSource = program.shown.source;
    await tab.waitForFunction((source) => {
      const shown = new RegExp(source);
      return (window.__drebBench || []).some(([, text]) => shown.test(text) || /Aborted|RuntimeError/.test(text));
    }, { timeout: 180000, polling: 50 }, shownSource).catch((e) => {
      throw new Error(`${url + program.path}: no window shown (${e.message}); page errors: ${errors.join('; ')}`);
    });
    await new Promise((r) => setTimeout(r, SETTLE_MS));
    const page = await tab.evaluate((source) => {
      const shown = new RegExp(source);
      const marks = window.__drebBench;
      const at = (re) => { const m = marks.find(([, text]) => re.test(text)); return m ? m[0] : null; };
      const game = window.drebGame;
      const heap = game && game.HEAP8 ? game.HEAP8.buffer.byteLength : null;
      const files = performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
        .map((e) => ({ name: e.name.split('/').pop() || 'index.html', transfer: e.transferSize,
          encoded: e.encodedBodySize, decoded: e.decodedBodySize, end: e.responseEnd }));
      const shownAt = at(shown);
      // What came before the title screen, as the page's own timing counts it (a file the
      // service worker answered came over no network: its transfer size is 0).
      const before = shownAt === null ? null : files.filter((f) => f.end <= shownAt).reduce((sum, f) => sum + f.transfer, 0);
      return {
        shown: shownAt, bytesBeforeShown: before, failed: marks.filter(([, t]) => /Aborted|RuntimeError/.test(t)).map(([, t]) => t),
        compiled: at(/^bench: instantiate(Streaming)? done/), main: at(/^bench: main$/),
        fonts: at(/^dreb-game: fonts /), dataLoaded: at(/^bench: loaded .*\.data$/),
        dataHandled: at(/^bench: handled .*\.data$/), wasmMemory: heap, files,
      };
    }, shownSource);
    if (page.failed.length) throw new Error(`${url + program.path}: ${page.failed.join('; ')}`);
    await cdp.send('HeapProfiler.collectGarbage');
    const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    // ArrayBuffers live outside the JavaScript heap: the packed files (.data) among them.
    const heap = await cdp.send('Runtime.getHeapUsage');
    return {
      shownMs: page.shown, compiledMs: page.compiled, mainMs: page.main, fontsMs: page.fonts,
      dataLoadedMs: page.dataLoaded, dataHandledMs: page.dataHandled,
      files: page.files, wasmMemory: page.wasmMemory, jsHeapUsed: metrics.JSHeapUsedSize,
      jsBuffers: heap.backingStorageSize ?? null, rendererRss: first ? await rendererRss(browser) : null,
      bytes: traffic.network, bytesBeforeShown: page.bytesBeforeShown,
      bytesAfterShown: page.bytesBeforeShown === null ? null : Math.max(0, traffic.network - page.bytesBeforeShown),
      bytesPage: traffic.page, bytesWorker: traffic.worker,
      fromWorker: traffic.fromWorker, fromCache: traffic.fromCache, bytesByFile: { ...traffic.files },
      serverBytes: serverBytes() - serverBefore,
    };
  } finally {
    await tab.close();
  }
}

// One cold visit in a new profile, then a warm one in the same profile.
async function coldAndWarm(url, program, serverBytes) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dreb-web-bench-'));
  const traffic = new Traffic();
  const browser = await launch(profile, traffic);
  try {
    const cold = await visit(browser, url, program, traffic, serverBytes, true);
    const warm = await visit(browser, url, program, traffic, serverBytes, false);
    return { cold, warm };
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const stats = (v) => [Math.min(...v), median(v), Math.max(...v)];

const load = { before: os.loadavg()[0] };

function report(samples, out) {
  const rows = [];
  const metrics = [];
  const figure = (name, unit, pick, scale, goal) => {
    const g = stats(samples.game.map(pick).map((x) => x / scale));
    const f = stats(samples.floor.map(pick).map((x) => x / scale));
    const ratio = f[1] ? g[1] / f[1] : null;
    let mark = '';
    if (goal && goal.ratio) mark = `<= ${goal.ratio.toFixed(2)}x ${ratio !== null && ratio <= goal.ratio ? 'ok' : 'MISSED'}`;
    if (goal && goal.below) mark = `< ${goal.below / scale} ${unit} ${g[1] < goal.below / scale ? 'ok' : 'MISSED'}`;
    rows.push([name, unit, g, f, ratio, mark]);
    for (const [which, s] of [['game', g], ['floor', f]])
      for (const [label, v] of [['median', s[1]], ['min', s[0]], ['max', s[2]]])
        metrics.push({ name: `${name} ${which} ${label}`, value: v, unit });
    if (ratio !== null) {
      const m = { name: `${name} ratio`, value: ratio, unit: 'x' };
      if (goal && goal.ratio) m.limit = goal.ratio;
      metrics.push(m);
    }
    if (goal && goal.below) metrics.push({ name: `${name} game median`, value: g[1], unit, limit: goal.below / scale });
  };
  figure('time cold', 'ms', (s) => s.cold.shownMs, 1, { ratio: TIME_GOAL });
  figure('time warm', 'ms', (s) => s.warm.shownMs, 1, { ratio: TIME_GOAL });
  figure('bytes to title cold', 'MB', (s) => s.cold.bytesBeforeShown, 1e6, { below: COLD_BYTES_GOAL });
  figure('bytes to title warm', 'MB', (s) => s.warm.bytesBeforeShown, 1e6);
  figure('bytes after, cold', 'MB', (s) => s.cold.bytesAfterShown, 1e6);
  figure('bytes after, warm', 'MB', (s) => s.warm.bytesAfterShown, 1e6);
  // Memory from the cold visits, each alone in its browser.
  figure('memory: wasm', 'MiB', (s) => s.cold.wasmMemory || 0, 1048576);
  figure('memory: JS heap', 'MiB', (s) => s.cold.jsHeapUsed, 1048576);
  figure('memory: buffers', 'MiB', (s) => s.cold.jsBuffers || 0, 1048576);
  figure('renderer RSS', 'MiB', (s) => s.cold.rendererRss || 0, 1048576, { ratio: MEMORY_GOAL });

  const fmt = (t) => t.map((x) => x.toFixed(1).padStart(7)).join(' /');
  console.log(`${'figure'.padEnd(20)} ${'unit'.padEnd(4)} ${'game min/median/max'.padStart(26)} ${'floor min/median/max'.padStart(26)} ${'ratio'.padStart(8)}  goal`);
  for (const [name, unit, g, f, ratio, mark] of rows)
    console.log(`${name.padEnd(20)} ${unit.padEnd(4)} ${fmt(g).padStart(26)} ${fmt(f).padStart(26)} ${(ratio === null ? '' : ratio.toFixed(2) + 'x').padStart(8)}  ${mark}`);

  // Where the time goes (medians, ms from the navigation's start) and what the bytes are.
  const phase = (which, visit, key) => {
    const v = samples[which].map((s) => s[visit][key]).filter((x) => typeof x === 'number');
    return v.length ? median(v).toFixed(0) : '-';
  };
  const fileEnd = (which, visit, suffix) => {
    const v = samples[which].map((s) => (s[visit].files.find((f) => f.name.endsWith(suffix)) || {}).end)
      .filter((x) => typeof x === 'number');
    return v.length ? median(v).toFixed(0) : '-';
  };
  console.log('\nphases (median ms from the navigation\'s start): .js in, .wasm in, .data in, .data in the page, compiled, main(), fonts added, window shown');
  for (const which of ['game', 'floor'])
    for (const visit of ['cold', 'warm'])
      console.log(`  ${which.padEnd(5)} ${visit}: ${[fileEnd(which, visit, '.js'), fileEnd(which, visit, '.wasm'),
        fileEnd(which, visit, '.data'), phase(which, visit, 'dataLoadedMs'), phase(which, visit, 'compiledMs'), phase(which, visit, 'mainMs'),
        phase(which, visit, 'fontsMs'), phase(which, visit, 'shownMs')].join(', ')}`);
  console.log('files of a cold visit (bytes over the network / bytes once decoded):');
  for (const which of ['game', 'floor']) {
    const files = samples[which][0].cold.files.filter((f) => f.decoded > 0);
    console.log(`  ${which.padEnd(5)} ${files.map((f) => `${f.name} ${f.transfer}/${f.decoded}`).join(', ')}`);
  }
  for (const which of ['game', 'floor']) {
    const s = samples[which];
    const browser = median(s.map((x) => x.cold.bytes));
    const server = median(s.map((x) => x.cold.serverBytes));
    if (Math.abs(server - browser) > 0.05 * Math.max(server, browser))
      console.log(`note: the server sent ${server} bytes on the ${which}'s cold visits, the browser counted ${browser}`);
  }

  // Times on a shared machine: the load beside them tells a busy run from a slow page.
  console.log(`load average (1 min) before and after: ${load.before.toFixed(2)}, ${os.loadavg()[0].toFixed(2)} on ${os.cpus().length} cores`);
  fs.writeFileSync(out, JSON.stringify({
    bench: 'web', runs: samples.game.length, settleMs: SETTLE_MS, loadBefore: load.before, loadAfter: os.loadavg()[0],
    metrics, samples,
  }, null, 2) + '\n');
  console.log(`results: ${out}`);
}

(async () => {
  const folder = path.resolve(pageFolder);
  for (const p of Object.values(programs))
    if (!fs.existsSync(path.join(folder, p.path, 'index.html'))) {
      console.error(`web-bench: no page at ${path.join(folder, p.path)}: run make web first`);
      process.exit(1);
    }
  const server = await serve(folder);
  const serverBytes = countServerBytes(server);
  const url = `http://127.0.0.1:${server.address().port}`;
  const samples = { game: [], floor: [] };
  try {
    // One visit pair each first, not counted: the server's files in the page cache for both.
    for (const which of ['game', 'floor']) await coldAndWarm(url, programs[which], serverBytes);
    for (let run = 0; run < runs; run++) {
      // In turns, so neither side always runs on a machine the other just warmed.
      for (const which of run % 2 ? ['floor', 'game'] : ['game', 'floor']) {
        const s = await coldAndWarm(url, programs[which], serverBytes);
        samples[which].push(s);
        console.error(`run ${run + 1}/${runs} ${which}: cold ${s.cold.shownMs.toFixed(0)} ms, ${s.cold.bytes} bytes; ` +
          `warm ${s.warm.shownMs.toFixed(0)} ms, ${s.warm.bytes} bytes`);
      }
    }
  } finally {
    server.close();
  }
  report(samples, path.join(path.dirname(path.resolve(folder)), 'web-bench.json'));
  process.exit(0);
})().catch((e) => {
  console.error(`web-bench: ${e.stack || e.message}`);
  process.exit(1);
});
