// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The three browser engines players use, started as every browser test starts them, each from
// Debian's packages: Chromium (Chrome, Edge) headless over the DevTools protocol, Firefox ESR
// over WebDriver BiDi, and WebKit (Safari, every browser of an iPhone) as WebKitGTK's
// MiniBrowser through WebKitWebDriver. The tests drive a tab through one interface, Tab below;
// what an engine's driver cannot do here throws Skip with the reason, and the test says so.
// Each difference between the engines is in this file, with its reason.
'use strict';
const { spawn } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const ENGINES = ['chromium', 'firefox', 'webkit'];

// A step an engine's driver cannot take here; the reason goes into the test's output.
class Skip extends Error {}

const executables = {
  chromium: process.env.DREB_CHROMIUM || '/usr/bin/chromium',
  firefox: process.env.DREB_FIREFOX || '/usr/bin/firefox-esr',
  webkit: process.env.DREB_MINIBROWSER
    || ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib']
      .map((d) => path.join(d, 'webkit2gtk-4.1', 'MiniBrowser')).find((f) => fs.existsSync(f)),
};

// Debian's chromium, headless, as the bench starts it too: GL drawn in software (a build machine
// has no GPU), none of the browser's own background work, and a tab in the background kept at
// full speed (a test drives two tabs at once).
function launchChromium(userDataDir) {
  return puppeteer.launch({
    executablePath: executables.chromium,
    headless: true,
    userDataDir,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding'],
  });
}

// An X server of its own for the engines that are not run headless: Firefox headless has no
// WebGL here (the page would only show its WebGL message), and MiniBrowser has no headless mode.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let err = '';
    x.stderr.on('data', (d) => { err += d; });
    x.stdio[3].once('data', (d) => resolve({ display: `:${String(d).trim()}`, stop: () => x.kill() }));
    x.once('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${err}`)));
    x.once('error', reject);
  });
}

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

// ---- Chromium and Firefox: puppeteer, over the DevTools protocol or WebDriver BiDi ----

class PuppeteerTab {
  constructor(engine, page, cdp, downloads) {
    this.engine = engine;
    this.page = page;
    this.cdp = cdp;
    this.downloads = downloads;
    this.log = [];
    page.on('console', (m) => this.log.push(m.text()));
    page.on('pageerror', (e) => this.log.push(`PAGE ERROR: ${e.message}`));
  }

  async goto(url) { await this.page.goto(url); }
  async reload() { await this.page.reload(); }
  async close() { await this.page.close(); }
  evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }
  async waitFor(fn, timeout = 60000) { await this.page.waitForFunction(fn, { timeout }); }
  async preload(fn) { await this.page.evaluateOnNewDocument(fn); }
  async click(x, y) { await this.page.mouse.click(x, y); }
  async settle() {}
  async clickOn(selector) { await this.page.click(selector); }

  async key(key, modifiers = []) {
    // Puppeteer's BiDi Enter is the keypad's (WebDriver's U+E007); a player's is the main one.
    if (key === 'Enter' && !this.cdp) key = '\uE006';
    for (const m of modifiers) await this.page.keyboard.down(m);
    await this.page.keyboard.press(key);
    for (const m of modifiers.slice().reverse()) await this.page.keyboard.up(m);
  }

  // Characters as keys that carry them, as a keyboard with a finished input method sends them.
  async typeKeys(text) {
    if (!this.cdp) { await this.page.keyboard.type(text); return; }
    for (const ch of text) {
      await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch, unmodifiedText: ch });
      await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
    }
  }

  // Text as the system's input method commits it (a name in kanji). WebDriver BiDi has no
  // input method: Firefox is given the text as an input method's commit inserts it.
  async insert(text) {
    if (this.cdp) { await this.cdp.send('Input.insertText', { text }); return; }
    for (const ch of text) await this.page.keyboard.sendCharacter(ch);
  }

  // A key as a given keyboard sends it: the key's code and the character it types there (a
  // Mac's Option+H types "˙"). Only the DevTools protocol lets a test choose both; elsewhere the
  // same event is sent from the page's script, untrusted, which the game's handlers take alike.
  async keyAs({ key, code, alt = false }) {
    if (!this.cdp) return dispatchInPage(this, { key, code, alt });
    const modifiers = alt ? 1 : 0;
    const keyCode = /^Key[A-Z]$/.test(code) ? code.charCodeAt(3) : 0;
    await this.cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key, code, modifiers, windowsVirtualKeyCode: keyCode });
    await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, modifiers, windowsVirtualKeyCode: keyCode });
    return 'trusted';
  }

  // A file given to the page's file picker, opened as a player opens it.
  async chooseFile(selector, file) {
    const [chooser] = await Promise.all([this.page.waitForFileChooser(), this.page.click(selector)]);
    await chooser.accept([file]);
  }

  // What a click on selector downloads, read from the disk. Chromium is told where to put it;
  // Firefox has no such call over BiDi and saves into the profile's folder (its preferences).
  async download(selector, name, folder) {
    if (!this.cdp) return downloaded(this, this.downloads, selector, name, folder);
    fs.rmSync(folder, { recursive: true, force: true });
    fs.mkdirSync(folder, { recursive: true });
    await this.cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
    return downloaded(this, folder, selector, name, folder);
  }

  async setOffline(offline) { await this.page.setOfflineMode(offline); }

  // Each tab keeps the keyboard as if its window were in front: two players at once.
  async keepFocus() {
    if (this.cdp) await this.cdp.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  }

  async screenshot(file, clip) {
    await this.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    return this.page.screenshot({ path: file, clip });
  }

  // The page's requests held until release() (a file held back to see the page without it).
  async hold(test) {
    let release;
    const held = new Promise((r) => { release = r; });
    await this.page.setRequestInterception(true);
    const hold = (r) => {
      if (r.isInterceptResolutionHandled()) return;
      if (test(r.url())) held.then(() => r.continue());
      else r.continue();
    };
    this.page.on('request', hold);
    return async () => { release(); this.page.off('request', hold); await this.page.setRequestInterception(false); };
  }
}

class PuppeteerContext {
  constructor(engine, context, downloads) { this.engine = engine; this.context = context; this.downloads = downloads; }

  async newTab() {
    const page = await this.context.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    const cdp = this.engine === 'chromium' ? await page.createCDPSession() : null;
    return new PuppeteerTab(this.engine, page, cdp, this.downloads);
  }

  // A second tab where both play at once. Firefox's other tab in the same window is hidden and
  // draws nothing, so it opens in a window of its own, as a player would put it beside the first.
  async secondTab(first, url) {
    if (this.engine === 'chromium') {
      const tab = await this.newTab();
      await tab.goto(url);
      return tab;
    }
    const opened = new Promise((resolve) => this.context.once('targetcreated', resolve));
    await first.page.evaluate((u) => { window.open(u, '_blank', 'popup,width=1024,height=768'); }, url);
    const page = await (await opened).page();
    const tab = new PuppeteerTab(this.engine, page, null, this.downloads);
    await page.setViewport({ width: 1024, height: 768 });
    return tab;
  }

  async close() { await this.context.close(); }
}

class PuppeteerBrowser {
  constructor(engine, browser, done) { this.engine = engine; this.browser = browser; this.done = done; }
  async newContext() {
    return new PuppeteerContext(this.engine, await this.browser.createBrowserContext(), this.downloads);
  }
  async close() { try { await this.browser.close(); } finally { this.done(); } }
}

async function launchFirefox(userDataDir) {
  const x = await startXvfb();
  const downloads = path.join(userDataDir, 'downloads');
  fs.mkdirSync(downloads, { recursive: true });
  try {
    const browser = await puppeteer.launch({
      browser: 'firefox',
      protocol: 'webDriverBiDi',
      executablePath: executables.firefox,
      headless: false,
      userDataDir,
      env: { ...process.env, DISPLAY: x.display, MOZ_CRASHREPORTER_DISABLE: '1' },
      extraPrefsFirefox: {
        // Downloads go to the profile's folder without asking (BiDi has no download setting).
        'browser.download.folderList': 2,
        'browser.download.dir': downloads,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream',
        'browser.download.alwaysOpenPanel': false,
        // A window behind another keeps its timers at full speed (two windows play at once).
        'dom.min_background_timeout_value': 4,
        'dom.timeout.enable_budget_timer_throttling': false,
        // The second player's window, opened by the test's script, is let through.
        'dom.disable_open_during_load': false,
      },
    });
    const b = new PuppeteerBrowser('firefox', browser, x.stop);
    b.downloads = downloads;
    return b;
  } catch (e) {
    x.stop();
    throw e;
  }
}

// ---- WebKit: MiniBrowser through WebKitWebDriver, classic WebDriver (it has no BiDi) ----

// Classic WebDriver reads no console. The page is served with a small script put first in its
// head that keeps what the page writes to the console in the tab's session storage, read by the
// test as it goes. The service worker's list of files is given the changed page's sum.
const TAP = `<script>(function () {
  var key = 'dreb-tap', kept = window.__drebTap = [];
  function keep(line) { kept.push(line); }
  ['log', 'info', 'warn', 'error', 'debug'].forEach(function (m) {
    var real = console[m].bind(console);
    console[m] = function () { keep(Array.prototype.map.call(arguments, String).join(' ')); real.apply(null, arguments); };
  });
  addEventListener('error', function (e) { keep('PAGE ERROR: ' + e.message + ' (' + e.filename + ':' + e.lineno + ':' + e.colno + ')'); });
  addEventListener('unhandledrejection', function (e) {
    // Qt's clipboard asks for permissions by names WebKit does not know, and leaves the refusal
    // unhandled; the game uses no clipboard. Kept, but not as the page's error.
    var stack = String(e.reason && e.reason.stack);
    if (/^query@/.test(stack)) { keep('page note: navigator.permissions.query refused: ' + (e.reason && e.reason.message)); return; }
    keep('PAGE ERROR: ' + ((e.reason && e.reason.message) || e.reason) + ' (in a promise: ' + String(e.reason && e.reason.stack).split(String.fromCharCode(10)).join(' | ') + ')');
  });
  addEventListener('pagehide', function () {
    var before = JSON.parse(sessionStorage.getItem(key) || '[]');
    sessionStorage.setItem(key, JSON.stringify(before.concat(kept.splice(0))));
  });
  var before = new URLSearchParams(location.search).get('dreb-before');
  if (before) (0, eval)('(' + before + ')')();
})();</script>`;

function tappedPage(folder) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'dreb-webkit-page-'));
  // The page alone: not the tests' screenshots kept beside it, nor the bench's floor.
  fs.cpSync(folder, copy, { recursive: true,
    filter: (f) => !/^(e2e|page-test|floor)(\/|$)/.test(path.relative(folder, f)) });
  const index = path.join(copy, 'index.html');
  const was = fs.readFileSync(index, 'utf8');
  const html = /<head[^>]*>/i.test(was) ? was.replace(/<head[^>]*>/i, (h) => h + TAP) : TAP + was;
  fs.writeFileSync(index, html);
  const sw = path.join(copy, 'sw.js');
  if (fs.existsSync(sw)) {
    const sum = crypto.createHash('sha256').update(html).digest('hex');
    const list = fs.readFileSync(sw, 'utf8');
    fs.writeFileSync(sw, list.replace(/("index\.html"\s*:\s*")[0-9a-f]{64}"/, (_, k) => `${k}${sum}"`));
  }
  for (const name of ['index.html', 'sw.js']) {
    const f = path.join(copy, name);
    if (!fs.existsSync(f)) continue;
    const data = fs.readFileSync(f);
    if (fs.existsSync(`${f}.br`)) fs.writeFileSync(`${f}.br`, zlib.brotliCompressSync(data));
    if (fs.existsSync(`${f}.gz`)) fs.writeFileSync(`${f}.gz`, zlib.gzipSync(data, { level: 9 }));
  }
  return copy;
}

const wdKeys = () => require('selenium-webdriver').Key;
function wdKey(key) {
  const Key = wdKeys();
  const named = { Enter: Key.ENTER, Escape: Key.ESCAPE, ArrowDown: Key.ARROW_DOWN, ArrowUp: Key.ARROW_UP,
    Tab: Key.TAB, Alt: Key.ALT, Shift: Key.SHIFT, Control: Key.CONTROL, Backspace: Key.BACK_SPACE, F10: Key.F10 };
  return named[key] || key;
}

class WebKitTab {
  constructor(context, handle) {
    this.engine = 'webkit';
    this.context = context;
    this.handle = handle;
    // The console is read every 200 ms, a command behind the keys: a line comes up to about
    // 300 ms after the page wrote it. Nothing is timed from when a line comes.
    this.log = [];
    this.before = null;
    this.url = null;
  }

  // Every command runs in this tab's window, one at a time across the session's tabs.
  run(fn) { return this.context.run(this.handle, fn); }

  async drain() {
    const lines = await this.run((d) => d.executeScript(`
      var s = sessionStorage.getItem('dreb-tap'); sessionStorage.removeItem('dreb-tap');
      var now = window.__drebTap ? window.__drebTap.splice(0) : [];
      return (s ? JSON.parse(s) : []).concat(now);`)).catch(() => []);
    this.log.push(...lines);
  }

  async goto(url) {
    this.url = url;
    const u = new URL(url);
    if (this.before) u.searchParams.set('dreb-before', this.before);
    await this.run((d) => d.get(u.href));
  }
  async reload() { await this.drain(); await this.run((d) => d.navigate().refresh()); }
  async close() { await this.drain(); await this.context.closeTab(this); }
  evaluate(fn, ...args) {
    return this.run((d) => d.executeAsyncScript(`var done = arguments[arguments.length - 1];
      Promise.resolve((${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1))).then(done, function (e) { done({ __error: String(e) }); });`, ...args))
      .then((r) => { if (r && r.__error) throw new Error(r.__error); return r; });
  }
  async waitFor(fn, timeout = 60000) {
    const deadline = Date.now() + timeout;
    while (!(await this.evaluate(fn))) {
      if (Date.now() > deadline) throw new Error(`not so in ${timeout} ms: ${fn}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  // Classic WebDriver runs nothing before a page's own scripts: the tapped page runs it, given
  // in the address.
  async preload(fn) { this.before = String(fn); }

  async click(x, y) {
    const { Origin } = require('selenium-webdriver/lib/input');
    await this.run((d) => d.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }).click().perform());
  }
  // A popup the page just opened (a menu) may not be drawn when WebKit's automation delivers
  // the next click, two frames later as elsewhere; the game logs no popup to wait for, so the
  // popup is given half a second.
  async settle() { await new Promise((r) => setTimeout(r, 500)); }
  async clickOn(selector) {
    const { By } = require('selenium-webdriver');
    await this.run(async (d) => (await d.findElement(By.css(selector))).click());
  }
  async key(key, modifiers = []) {
    await this.run(async (d) => {
      let a = d.actions();
      for (const m of modifiers) a = a.keyDown(wdKey(m));
      a = a.keyDown(wdKey(key)).keyUp(wdKey(key));
      for (const m of modifiers.slice().reverse()) a = a.keyUp(wdKey(m));
      await a.perform();
    });
  }
  async typeKeys(text) { for (const ch of text) await this.key(ch); }
  // WebKit's automation types a character no key carries as the input method would commit it.
  async insert(text) {
    await this.run(async (d) => d.actions().sendKeys(text).perform());
  }
  async keyAs(k) { return dispatchInPage(this, k); }
  async chooseFile(selector, file) {
    // WebDriver hands a file to the page's file input itself; the picker's button is not clicked.
    const { By } = require('selenium-webdriver');
    await this.run(async (d) => (await d.findElement(By.css('input[type=file]'))).sendKeys(file));
    return 'the file given to the page\'s file input (WebDriver opens no picker)';
  }
  // MiniBrowser shows a bar of downloads under the page, which makes the page smaller (the
  // game centres its window again): the window is made to keep the page at its size.
  async download(selector, name, folder) {
    const bytes = await downloaded(this, this.context.browser.downloads, selector, name, folder);
    await new Promise((r) => setTimeout(r, 500));
    await this.context.sized(this);
    return bytes;
  }
  async setOffline() { throw new Skip('classic WebDriver has no network conditions'); }
  async keepFocus() {}
  // Classic WebDriver takes the whole page (or one element): a part of it is cut out here.
  async screenshot(file, clip) {
    await this.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    let png = Buffer.from(await this.run((d) => d.takeScreenshot()), 'base64');
    if (clip) png = cropPng(png, clip);
    if (file) fs.writeFileSync(file, png);
    return png;
  }
  async hold() { throw new Skip('classic WebDriver cannot hold a request'); }
}

class WebKitContext {
  constructor(browser, driver) {
    this.browser = browser;
    this.driver = driver;
    this.queue = Promise.resolve();
    this.current = null;
    this.tabs = [];
    this.poller = setInterval(() => { for (const t of this.tabs) t.drain(); }, 200);
  }
  run(handle, fn) {
    const job = this.queue.then(async () => {
      if (this.current !== handle) { await this.driver.switchTo().window(handle); this.current = handle; }
      return fn(this.driver);
    });
    this.queue = job.catch(() => {});
    return job;
  }
  async sized(tab) {
    // The window made so that the page inside is 1024x768, as the other engines' viewport.
    await this.run(tab.handle, async (d) => {
      await d.manage().window().setRect({ width: 1024, height: 768 });
      const [w, h] = await d.executeScript('return [innerWidth, innerHeight]');
      if (w !== 1024 || h !== 768) await d.manage().window().setRect({ width: 2048 - w, height: 1536 - h });
    });
  }
  async newTab() {
    let handle;
    if (!this.tabs.length) this.current = handle = await this.driver.getWindowHandle();
    else handle = await this.run(this.current || this.tabs[0].handle, async (d) => {
      await d.switchTo().newWindow('window');
      this.current = await d.getWindowHandle();
      return this.current;
    });
    const tab = new WebKitTab(this, handle);
    this.tabs.push(tab);
    await this.sized(tab);
    return tab;
  }
  async secondTab(first, url) {
    const tab = await this.newTab();
    await tab.goto(url);
    return tab;
  }
  async closeTab(tab) {
    this.tabs = this.tabs.filter((t) => t !== tab);
    await this.run(tab.handle, (d) => d.close());
    this.current = null;
    if (this.tabs.length) await this.run(this.tabs[0].handle, async () => {});
  }
  async close() {
    clearInterval(this.poller);
    for (const t of this.tabs) await t.drain();
    await this.queue;
    await this.driver.quit();
  }
}

class WebKitBrowser {
  constructor(driverProcess, port, downloads, done) {
    this.engine = 'webkit';
    this.driverProcess = driverProcess;
    this.port = port;
    this.downloads = downloads;
    this.done = done;
  }
  // Each context is a session of its own: a new MiniBrowser, with nothing kept from another.
  async newContext() {
    const { WebDriver, Capabilities } = require('selenium-webdriver');
    const { HttpClient, Executor } = require('selenium-webdriver/http');
    const caps = new Capabilities({
      'webkitgtk:browserOptions': { binary: executables.webkit, args: ['--automation'] },
    });
    const driver = await WebDriver.createSession(new Executor(new HttpClient(`http://127.0.0.1:${this.port}`)), caps);
    return new WebKitContext(this, driver);
  }
  async close() { this.driverProcess.kill(); this.done(); }
}

async function launchWebKit(userDataDir) {
  const x = await startXvfb();
  const port = await freePort();
  // MiniBrowser saves a download without asking, into the user's download folder: here the
  // profile's, named in a configuration of its own.
  const downloads = path.join(userDataDir, 'downloads');
  fs.mkdirSync(downloads, { recursive: true });
  fs.mkdirSync(path.join(userDataDir, 'config'), { recursive: true });
  fs.writeFileSync(path.join(userDataDir, 'config', 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
    stdio: ['ignore', 'ignore', 'inherit'],
    env: { ...process.env, DISPLAY: x.display, XDG_CONFIG_HOME: path.join(userDataDir, 'config') },
  });
  for (let i = 0; i < 100; i++) {
    const up = await new Promise((r) => { const s = net.connect(port, '127.0.0.1', () => { s.end(); r(true); }); s.on('error', () => r(false)); });
    if (up) return new WebKitBrowser(driver, port, downloads, x.stop);
    await new Promise((r) => setTimeout(r, 100));
  }
  driver.kill();
  x.stop();
  throw new Error('WebKitWebDriver did not start');
}

// The file a click on selector saves into the browser's download folder (landed), read once
// whole (a browser writes beside it until it is done) and copied into folder.
async function downloaded(tab, landed, selector, name, folder) {
  fs.mkdirSync(folder, { recursive: true });
  const file = path.join(landed, name);
  fs.rmSync(file, { force: true });
  await tab.clickOn(selector);
  const busy = () => fs.readdirSync(landed).some((f) => /\.(part|wkdownload)$|^\.goutputstream/.test(f));
  for (let i = 0; i < 200 && !(fs.existsSync(file) && !busy()); i++) await new Promise((r) => setTimeout(r, 50));
  if (!fs.existsSync(file)) throw new Error(`no copy saved: ${fs.readdirSync(landed).join(', ')}`);
  if (landed !== folder) fs.copyFileSync(file, path.join(folder, name));
  return fs.readFileSync(file);
}

// A part of a PNG as a PNG of its own: the screenshots' kind only (8 bits a channel, RGB or
// RGBA, not interlaced). Its pixels are all that is kept, so two crops of the same pixels are
// the same bytes.
function cropPng(png, clip) {
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    chunks.push({ type: png.toString('latin1', at + 4, at + 8), data: png.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  const ihdr = chunks.find((c) => c.type === 'IHDR').data;
  const [width, height, depth, color, interlace] = [ihdr.readUInt32BE(0), ihdr.readUInt32BE(4), ihdr[8], ihdr[9], ihdr[12]];
  const bpp = { 2: 3, 6: 4 }[color];
  if (depth !== 8 || !bpp || interlace) throw new Error(`a PNG of a kind not cut here: depth ${depth}, colour type ${color}, interlace ${interlace}`);
  const raw = zlib.inflateSync(Buffer.concat(chunks.filter((c) => c.type === 'IDAT').map((c) => c.data)));
  const stride = width * bpp;
  const pixels = Buffer.alloc(stride * height);
  for (let row = 0; row < height; row++) {
    const filter = raw[row * (stride + 1)];
    const line = raw.subarray(row * (stride + 1) + 1, (row + 1) * (stride + 1));
    const out = pixels.subarray(row * stride, (row + 1) * stride);
    const up = row ? pixels.subarray((row - 1) * stride, row * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? out[i - bpp] : 0;
      const b = up[i];
      const c = i >= bpp ? up[i - bpp] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = (line[i] + add) & 0xff;
    }
  }
  const x = Math.max(0, Math.round(clip.x));
  const y = Math.max(0, Math.round(clip.y));
  const w = Math.min(width - x, Math.round(clip.width));
  const h = Math.min(height - y, Math.round(clip.height));
  const rows = [];
  for (let row = y; row < y + h; row++)
    rows.push(Buffer.from([0]), pixels.subarray(row * stride + x * bpp, row * stride + (x + w) * bpp));
  const head = Buffer.from(ihdr);
  head.writeUInt32BE(w, 0);
  head.writeUInt32BE(h, 4);
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  return Buffer.concat([png.subarray(0, 8), chunk('IHDR', head),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0))]);
}

// A key event made by the page's own script, on the element with the keyboard.
async function dispatchInPage(tab, { key, code, alt }) {
  await tab.evaluate((k) => {
    const target = document.activeElement || document.body;
    for (const type of ['keydown', 'keyup'])
      target.dispatchEvent(new KeyboardEvent(type, { key: k.key, code: k.code, altKey: k.alt, bubbles: true, cancelable: true, composed: true }));
  }, { key, code, alt });
  return 'sent from the page\'s script (only the DevTools protocol sends a key with a code of the test\'s choosing)';
}

// The network cut for a tab, by the engine's driver where it can; else the host is stopped
// (the page reaches no network either way, though the browser does not say it is offline).
// Gives how, and the call that brings the network back.
async function cutNetwork(tab, server) {
  try {
    await tab.setOffline(true);
    return { how: 'the network cut', restore: () => tab.setOffline(false) };
  } catch (e) {
    if (!(e instanceof Skip)) throw e;
    const { port } = server.address();
    await new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); });
    return {
      how: `the host stopped instead of the network cut (${e.message})`,
      restore: () => new Promise((resolve, reject) => { server.once('error', reject); server.listen(port, '127.0.0.1', resolve); }),
    };
  }
}

// The first line the page wrote to its console, after the last one a wait matched, that
// matches pattern: reader holds the lines (log, kept as they come), where the last wait
// stopped (seen) and how it fails (fail(what), with the console). A line saying the page
// failed ends the wait at once. With keep, the next wait starts where this one did.
async function waitLog(reader, pattern, what, timeoutMs = 30000, keep = false) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const { log } = reader;
    for (let i = reader.seen; i < log.length; i++) {
      const m = log[i].match(pattern);
      if (m) { if (!keep) reader.seen = i + 1; return m; }
      if (/PAGE ERROR|RuntimeError|Aborted|MISSING/.test(log[i]))
        throw reader.fail(`${what}: the page says "${log[i]}"`);
    }
    if (Date.now() > deadline) throw reader.fail(`${what}: not seen in ${timeoutMs} ms (${pattern})`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The engine started, its profile in userDataDir; close() ends it.
async function launch(engine, userDataDir) {
  if (!executables[engine] || !fs.existsSync(executables[engine]))
    throw new Error(`${engine}: no browser at ${executables[engine]} (tools/web/packages.txt installs it)`);
  if (engine === 'chromium') {
    const b = new PuppeteerBrowser('chromium', await launchChromium(userDataDir), () => {});
    return b;
  }
  if (engine === 'firefox') return launchFirefox(userDataDir);
  if (engine === 'webkit') return launchWebKit(userDataDir);
  throw new Error(`no engine ${engine}: one of ${ENGINES.join(', ')}`);
}

// The folder a test serves to the engine: the page as it is, or for WebKit with the console tap.
function pageFor(engine, folder) {
  return engine === 'webkit' ? tappedPage(folder) : folder;
}

module.exports = { ENGINES, Skip, cutNetwork, launch, launchChromium, pageFor, waitLog };
