// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser build played by touch alone, as on a tablet and on a phone: Debian's chromium,
// headless, emulating a touch screen of each size (upright and on its side) at a pixel ratio
// of 2. Every control is reached by a tap where the game says it stands (its window map, one
// JSON line in the console); answers go in through the page's number pad and through the
// device's keyboard (its text as Input.insertText into the field a tap focused). Checked on
// each screen: the page fits it, sharp, with every window inside; a turn of the device
// mid-game refits it, the gauges drawn at once, and the game goes on; a finger slid off a button
// leaves the game's keys there until a tap on the answer box takes them back. Screenshots in
// OUT/SIZE/runN.
//
// Usage: node touch.js PAGE_FOLDER OUT [RUNS] [SIZE...]   (SIZE: 768x1024, 360x640, 640x360)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launchChromium } = require('./engines.js');
const { serve } = require('../../tools/web/serve.js');

const [pageFolder, out, runsArg, ...sizeArgs] = process.argv.slice(2);
if (!pageFolder || !out) {
  console.error('usage: node touch.js PAGE_FOLDER OUT [RUNS] [SIZE...]');
  process.exit(2);
}
const runs = Number(runsArg || 1);
const SIZES = (sizeArgs.length ? sizeArgs : ['768x1024', '360x640', '640x360']).map((s) => {
  const [width, height] = s.split('x').map(Number);
  return { name: s, width, height };
});

const MAIN = 'Dreb Game for Windows95';
const NAME = 'タッチ太郎';
const toFullWidth = (text) => text.replace(/[0-9]/g, (d) => String.fromCharCode(0xff10 + Number(d)));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The answer to a question as the game shows it: 12＋5, 20－3, 4×5, 20÷4, 1＋2＋3.
function answerOf(question) {
  const q = question.replace(/[０-９]/g, (d) => String(d.charCodeAt(0) - 0xff10));
  const m = q.match(/^(\d+)([＋－×÷])(\d+)(?:＋(\d+))?$/);
  if (!m) throw new Error(`not a question: "${question}"`);
  const [a, b, c] = [Number(m[1]), Number(m[3]), Number(m[4] || 0)];
  return { '＋': a + b + c, '－': a - b, '×': a * b, '÷': a / b }[m[2]];
}

class Player {
  constructor(tab, cdp, shots) {
    this.tab = tab;
    this.cdp = cdp;
    this.shots = shots;
    this.log = [];
    // When each line came, in seconds from the start, for a failure's report.
    this.began = Date.now();
    this.times = [];
    this.seen = 0;
    // Taps one at a time: a finger's press and lift never has another's between them, nor a
    // screenshot.
    this.queue = Promise.resolve();
    const add = (line) => {
      this.log.push(line);
      this.times.push(((Date.now() - this.began) / 1000).toFixed(1).padStart(5));
    };
    this.note = (line) => add(`(test) ${line}`);
    tab.on('console', (m) => add(m.text()));
    tab.on('pageerror', (e) => add(`PAGE ERROR: ${e.message}`));
  }

  // The console without the window maps (console.log in the run's folder has them), each line
  // with its time.
  fail(what) {
    const lines = this.log.map((l, i) => `${this.times[i]} ${l}`).filter((l) => !l.includes('window map:'));
    const now = ((Date.now() - this.began) / 1000).toFixed(1);
    return new Error(`${what} (at ${now} s)\n--- console ---\n${lines.join('\n')}`);
  }

  one(action) {
    const done = this.queue.then(action);
    this.queue = done.catch(() => {});
    return done;
  }

  // The first line after the last one matched that matches pattern.
  async waitLog(pattern, what, timeoutMs = 30000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      for (let i = this.seen; i < this.log.length; i++) {
        const m = this.log[i].match(pattern);
        if (m) { this.seen = i + 1; return m; }
        if (/PAGE ERROR|RuntimeError|Aborted|MISSING/.test(this.log[i]))
          throw this.fail(`${what}: the page says "${this.log[i]}"`);
      }
      if (Date.now() > deadline) throw this.fail(`${what}: not seen in ${timeoutMs} ms (${pattern})`);
      await sleep(50);
    }
  }

  // Waits until check(value) holds for what get() gives, and returns that value.
  async until(get, check, what, timeoutMs = 10000) {
    const deadline = Date.now() + timeoutMs;
    let last;
    for (;;) {
      last = await get();
      if (check(last)) return last;
      if (Date.now() > deadline)
        throw this.fail(`${what}: never so in ${timeoutMs} ms (last: ${JSON.stringify(last)})\n${await this.focus()}`);
      await sleep(50);
    }
  }

  // Where the keys would go now, for a wait that ran out: the page's focus and the game's.
  async focus() {
    try {
      const page = await this.tab.evaluate(() => {
        const e = document.activeElement;
        const f = document.getElementById('answer-field');
        return `${e ? e.tagName + (e.id ? '#' + e.id : '') : 'none'}; the field ${f.hidden ? 'hidden' : 'shown'}`
          + ` holding "${f.value}"${f.classList.contains('composing') ? ', composing' : ''}`;
      });
      const map = await this.map();
      const game = map.map((w) => `"${w.title}"${w.active ? ' (active)' : ''}`
        + (w.controls.filter((c) => c.focus).map((c) => ` focus on ${c.name}`).join('') || '')).join(', ');
      return `--- focus: the page's on ${page}; the game's windows: ${game}`;
    } catch (e) {
      return `--- focus: not read (${e.message})`;
    }
  }

  // Every window shown and its controls where they stand on the page, as the game tells it.
  async map() {
    const marker = 'dreb-game: window map: ';
    const before = this.log.length;
    await this.tab.evaluate(() => window.drebGame._dreb_log_window_map());
    for (let i = 0; i < 500; i++) {
      const line = this.log.slice(before).find((l) => l.startsWith(marker));
      if (line) return JSON.parse(line.slice(marker.length));
      await sleep(20);
    }
    throw this.fail('no window map');
  }

  static control(map, windowTitle, pattern) {
    for (const w of map)
      if (windowTitle === null || w.title === windowTitle)
        for (const c of w.controls)
          if (pattern.test(c.name) || pattern.test(c.text)) return c;
    return null;
  }

  async control(windowTitle, pattern, what) {
    return this.until(() => this.map().then((m) => Player.control(m, windowTitle, pattern)), Boolean, what);
  }

  // The page as the screen shows it: its zoom, and the rectangles the checks need (page pixels).
  view() {
    return this.tab.evaluate(() => {
      const rect = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
      const canvas = document.querySelector('#screen canvas');
      const bar = document.getElementById('bar');
      return {
        scale: visualViewport.scale, left: visualViewport.offsetLeft, top: visualViewport.offsetTop,
        width: innerWidth, height: innerHeight, dpr: devicePixelRatio,
        screen: rect(document.getElementById('screen')), bar: rect(bar), pad: rect(document.getElementById('pad')),
        padShown: !document.getElementById('pad').hidden, barOverflow: bar.scrollWidth - bar.clientWidth,
        canvas: canvas && { css: rect(canvas), width: canvas.width, height: canvas.height },
        viewport: document.querySelector('meta[name="viewport"]').content,
      };
    });
  }

  // A finger on the page at a point in the page's pixels, and lifted (the protocol's touch
  // points are in the page's CSS pixels, whatever its zoom).
  tap(x, y) {
    return this.one(async () => {
      const point = { x, y, radiusX: 2, radiusY: 2, force: 1, id: 1 };
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
      await sleep(30);
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    });
  }
  // A finger put down at one point, moved to another and lifted there.
  slide(from, to) {
    return this.one(async () => {
      const at = ([x, y]) => ({ x, y, radiusX: 2, radiusY: 2, force: 1, id: 1 });
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at(from)] });
      for (let i = 1; i <= 4; i++) {
        await sleep(30);
        await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove',
          touchPoints: [at([from[0] + (to[0] - from[0]) * i / 4, from[1] + (to[1] - from[1]) * i / 4])] });
      }
      await sleep(30);
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    });
  }
  // The device keyboard's text and keys, between taps.
  insert(text) { return this.one(() => this.cdp.send('Input.insertText', { text })); }
  enter() {
    return this.one(async () => {
      await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, text: '\r' });
      await this.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 });
    });
  }

  async tapAt(at) { await this.tap(at[0] + at[2] / 2, at[1] + at[3] / 2); }

  async tapControl(windowTitle, pattern, what) {
    const c = await this.control(windowTitle, pattern, what);
    if (!c.enabled) throw this.fail(`${what}: "${c.text}" is disabled`);
    await this.tapAt(c.at);
    return c;
  }

  async tapPage(selector, what) {
    const at = await this.tab.$eval(selector, (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })
      .catch(() => { throw this.fail(`${what}: no ${selector} on the page`); });
    await this.tapAt(at);
  }

  // A menu item by taps: the menu's title on the main window's bar, then the item.
  async menu(title, item, what) {
    await this.tapControl(MAIN, title, `${what}: the menu`);
    const entry = await this.until(() => this.map().then((m) => Player.control(m.filter((w) => w.popup), null, item)),
      Boolean, `${what}: the menu open`);
    await this.tapAt(entry.at);
  }

  // A window shown, on top, and whole inside the game's area of the page (the main window is
  // checked once the page has fitted itself to it: checkFit).
  async shown(title, what, timeoutMs = 30000) {
    const m = await this.waitLog(new RegExp(`^dreb-game: window shown: "${title}"(.*)$`), what, timeoutMs);
    // The lines between (its glyphs, for one) stay there for the next wait.
    const after = this.seen;
    const top = await this.waitLog(new RegExp(`^dreb-game: window (NOT )?on top: "${title}" .*at (-?\\d+),(-?\\d+) size (\\d+)x(\\d+)`), what);
    this.seen = after;
    if (top[1]) throw this.fail(`${what}: the window is under another`);
    if (title !== MAIN) await this.inside([2, 3, 4, 5].map((i) => Number(top[i])), `${what}: "${title}"`);
    return m;
  }

  async inside(frame, what) {
    const v = await this.view();
    const [x, y, w, h] = frame;
    const [sx, sy, sw, sh] = v.screen;
    if (x < sx - 0.5 || y < sy - 0.5 || x + w > sx + sw + 0.5 || y + h > sy + sh + 0.5)
      throw this.fail(`${what} at ${frame} is not inside the game's area ${v.screen}`);
  }

  hidden(title, what) { return this.waitLog(new RegExp(`^dreb-game: window hidden: "${title}"`), what); }

  // The screen as the device shows it (the protocol's own capture: it keeps the emulated size
  // and pixel ratio). Taken between taps: a finger's touch sent while Chromium captures is
  // placed at the wrong scale (at half its coordinates, with a pixel ratio of 2), so a tap of
  // the keeper's pressed one control and lifted over another, and the button pressed kept the
  // game's keys.
  shot(name) {
    return this.one(async () => {
      await this.tab.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const { data } = await this.cdp.send('Page.captureScreenshot', { format: 'png' });
      fs.writeFileSync(path.join(this.shots, name), Buffer.from(data, 'base64'));
      return data;
    });
  }

  // How many of the screen's pixels in each rectangle (the page's pixels) a screenshot shows
  // red, as the gauges draw their line and dot.
  async redIn(png, rects) {
    return this.tab.evaluate(async (png, rects) => {
      const image = new Image();
      image.src = `data:image/png;base64,${png}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      [canvas.width, canvas.height] = [image.width, image.height];
      const g = canvas.getContext('2d');
      g.drawImage(image, 0, 0);
      const k = visualViewport.scale * devicePixelRatio;
      return rects.map(([x, y, w, h]) => {
        const px = g.getImageData(Math.round((x - visualViewport.offsetLeft) * k), Math.round((y - visualViewport.offsetTop) * k),
          Math.round(w * k), Math.round(h * k)).data;
        let red = 0;
        for (let i = 0; i < px.length; i += 4) if (px[i] > 180 && px[i + 1] < 90 && px[i + 2] < 90) red++;
        return red;
      });
    }, png, rects);
  }

  async text(windowTitle, pattern) {
    const c = Player.control(await this.map(), windowTitle, pattern);
    return c ? c.text : null;
  }
  boxText() { return this.text(MAIN, /^テキスト答え$/); }
  async score() {
    const status = await this.text(MAIN, /^現在得点/);
    const digits = status && status.replace(/[０-９]/g, (d) => String(d.charCodeAt(0) - 0xff10));
    const m = digits && digits.match(/^現在得点[：:](-?\d+)点$/);
    return m ? Number(m[1]) : null;
  }

  async padKeys(keys) {
    for (const key of keys) {
      await this.tapPage(`#pad button[data-key="${key}"]`, `the pad's ${key}`);
      await sleep(20);
    }
  }
}

// The page fits the screen: the window whole in the game's area, the pad and the bar on
// screen, drawn at the device's pixels.
async function checkFit(p, size, what) {
  const v = await p.view();
  const map = await p.map();
  const main = map.find((w) => w.title === MAIN);
  if (!main) throw p.fail(`${what}: no main window`);
  await p.inside(main.frame, `${what}: the main window`);
  const device = [size.width, size.height];
  if (Math.abs(v.width * v.scale - device[0]) > 2 || Math.abs(v.height * v.scale - device[1]) > 2)
    throw p.fail(`${what}: the page (${v.width}x${v.height} at ${v.scale}) is not the screen ${device}`);
  const [sx, sy, sw, sh] = v.screen;
  if (sx < 0 || sy < v.bar[1] + v.bar[3] - 0.5 || sx + sw > v.width + 0.5 || sy + sh > v.height + 0.5)
    throw p.fail(`${what}: the game's area ${v.screen} is not on the page ${v.width}x${v.height} under the bar ${v.bar}`);
  if (!v.padShown) throw p.fail(`${what}: no number pad on a touch screen`);
  const [px, py, pw, ph] = v.pad;
  if (px < 0 || py < 0 || px + pw > v.width + 0.5 || py + ph > v.height + 0.5 || pw < 100 || ph < 100)
    throw p.fail(`${what}: the pad ${v.pad} is not whole on the page ${v.width}x${v.height}`);
  const overlap = !(px >= sx + sw - 0.5 || py >= sy + sh - 0.5 || px + pw <= sx + 0.5 || py + ph <= sy + 0.5);
  if (overlap) throw p.fail(`${what}: the pad ${v.pad} lies over the game's area ${v.screen}`);
  if (v.barOverflow > 0) throw p.fail(`${what}: the bar's buttons overflow it by ${v.barOverflow} px`);
  // Sharp: the canvas holds a pixel for each of the screen's.
  const expected = v.canvas.css[2] * v.dpr * v.scale;
  if (Math.abs(v.canvas.width - expected) > 2)
    throw p.fail(`${what}: the canvas has ${v.canvas.width} pixels across where the screen shows ${expected}`);
  // A screen that holds the window at its own size (with the pad below it or beside it) keeps
  // it so.
  const [, , fw, fh] = main.frame;
  const fits = (size.width >= fw + 8 && size.height >= v.bar[3] + fh + 8 + 236)
    || (size.width >= fw + 8 + 188 && size.height >= v.bar[3] + fh + 8);
  if (fits && v.scale !== 1) throw p.fail(`${what}: the window was scaled (${v.scale}) on a screen it fits`);
  if (!fits && !(v.scale < 1)) throw p.fail(`${what}: the page was not zoomed out to fit (${v.viewport})`);
  return `${v.width}x${v.height} at ${v.scale.toFixed(3)}, pad ${v.pad[2] > v.pad[3] ? 'below' : 'beside'}`;
}

async function setScreen(p, width, height) {
  await p.cdp.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: 2, mobile: true,
    screenOrientation: width > height ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 },
  });
}

async function playOnce(browser, url, size, run) {
  const shots = path.join(out, size.name, `run${run}`);
  fs.mkdirSync(shots, { recursive: true });
  const context = await browser.createBrowserContext();
  const tab = await context.newPage();
  const cdp = await tab.createCDPSession();
  const p = new Player(tab, cdp, shots);
  const step = (text) => console.log(`${size.name} run ${run}: ${text} (at ${((Date.now() - p.began) / 1000).toFixed(1)} s)`);
  const keeping = { on: false, done: Promise.resolve(), quiet: 0, busy: Promise.resolve() };
  try {
    await setScreen(p, size.width, size.height);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await tab.goto(url);
    await p.waitLog(/^dreb-game: the game's font is IPAPGothic$/, 'the game\'s font', 60000);
    await p.shown(MAIN, 'the main window', 60000);
    await p.waitLog(new RegExp(`^dreb-game: glyphs of "${MAIN}" \\(shown\\): all`), 'the title screen\'s glyphs');
    // A finger's touch lands where the page says: the first tap, on the page's own bar.
    await tab.evaluate(() => {
      window.touchedAt = [];
      document.addEventListener('touchstart', (e) => window.touchedAt.push([e.touches[0].clientX, e.touches[0].clientY]), true);
    });
    const v0 = await p.view();
    const aim = [v0.bar[0] + v0.bar[2] - 3, v0.bar[1] + v0.bar[3] / 2];
    await p.tap(...aim);
    const [tx, ty] = (await tab.evaluate(() => window.touchedAt))[0] || [];
    if (!(Math.abs(tx - aim[0]) < 1.5 && Math.abs(ty - aim[1]) < 1.5)) throw p.fail(`a tap aimed at ${aim} touched ${tx},${ty}`);
    step(`title screen: ${await checkFit(p, size, 'the title screen')}`);
    await p.shot('01-title-screen.png');

    // The rules window, by taps, inside the screen; closed by its button.
    await p.menu(/^ヘルプ/, /^ルールの説明/, 'the rules window');
    await p.shown('ルールの説明', 'the rules window');
    await p.shot('02-rules.png');
    await p.tapControl('ルールの説明', /^ボタン閉じる$/, 'the rules window\'s close button');
    await p.hidden('ルールの説明', 'the rules window closed by a tap');

    // The level chosen by taps in the difficulty dialog: Super Hard, then Normal (whose 1.5 s
    // ticks leave a slow machine time for every step of the game below).
    await p.menu(/^ゲーム/, /^難易度の設定/, 'the difficulty dialog');
    await p.shown('難易度の設定', 'the difficulty dialog');
    for (const [level, name] of [[/^おに/, 'Super Hard'], [/^ノーマル/, 'Normal']]) {
      await p.tapControl('難易度の設定', level, name);
      await p.until(() => p.map().then((m) => Player.control(m, '難易度の設定', level)), (c) => c.checked,
        `${name} chosen by a tap`);
    }
    await p.shot('03-difficulty.png');
    await p.tapControl('難易度の設定', /^OK$/, 'the difficulty dialog\'s OK');
    await p.hidden('難易度の設定', 'the difficulty dialog closed by a tap');
    const level = await p.text(MAIN, /^ラベル難易度表示$/);
    if (level !== 'Normal') throw p.fail(`the level shown is ${level} after Normal was chosen`);
    step('Super Hard, then Normal, chosen by taps');

    // A game started by a tap; the answer box takes input, and the pad with it.
    await p.tapControl(MAIN, /^開始/, 'the start button');
    const box = await p.waitLog(/^dreb-game: answer box takes input at (-?\d+),(-?\d+) size (\d+)x(\d+)$/, 'the game started');
    const started = Date.now();
    const field = await tab.$eval('#answer-field', (e) => { const r = e.getBoundingClientRect(); return e.hidden ? null : [r.left, r.top, r.width, r.height]; });
    if (!field || [1, 2, 3, 4].some((i, k) => Math.abs(Number(box[i]) - field[k]) > 0.5))
      throw p.fail(`the page's field for the device keyboard ${field} is not over the answer box ${box.slice(1)}`);
    if (await tab.$eval('#pad button[data-key="5"]', (b) => b.disabled)) throw p.fail('the pad stays off during a game');

    // The hazard buttons tapped; the gauges kept in range through the steps that follow, in the
    // background, as a player's eye on them would: every second the altimeter and the dot
    // turned toward the middle of their boxes (1400 and 1800 twips), by the buttons where the
    // game's map puts them at that moment.
    const fieldAt = () => tab.$eval('#answer-field', (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top]; });
    keeping.on = true;
    const keep = async () => {
      const m = await p.map();
      const shapes = (name) => ((Player.control(m, MAIN, name) || {}).shapes || [])[0];
      const line = shapes(/^高度計$/);
      const dot = shapes(/^現在位置$/);
      if (!line || !dot) return;
      const turns = [line[2] >= 700 ? /^上昇/ : /^下降/, dot[1] >= 900 ? /^←/ : /^→/, dot[2] >= 900 ? /^↑/ : /^↓/];
      // The points kept too, for the name box at the end: the room between 21 and 24 degrees,
      // the alarm released.
      const temperature = Number((Player.control(m, MAIN, /^ラベル温度$/) || {}).text);
      const cool = Player.control(m, MAIN, /^冷房を入れる/);
      const heat = Player.control(m, MAIN, /^暖房を入れる/);
      if (temperature >= 24 && cool && !cool.checked) turns.push(/^冷房を入れる/);
      if (temperature <= 21 && heat && !heat.checked) turns.push(/^暖房を入れる/);
      turns.push(/^警報解除/);
      p.note(`keeper: altitude ${line[2]}, dot ${dot[1]},${dot[2]}, ${temperature} degrees: ${turns.map((t) => t.source.slice(1)).join(' ')}`);
      for (const b of turns) {
        const c = Player.control(m, MAIN, b);
        if (c && c.enabled) await p.tapAt(c.at);
      }
    };
    await keep();
    keeping.done = (async () => {
      while (keeping.on) {
        await sleep(1000);
        if (keeping.on && !keeping.quiet) {
          // A round that failed (the game over meanwhile) leaves the next one to try again.
          keeping.busy = keep().catch((e) => p.note(`keeper: ${e.message.split('\n')[0]}`));
          await keeping.busy;
        }
      }
    })();
    // Typing waits for the keeper's taps: a tap on the canvas takes the page's focus from the
    // device keyboard's field, and a hazard button held down has the game's, so text sent
    // meanwhile would be lost. Only the keys themselves and the turn are kept quiet, so the gauges
    // stay in range; the keeper steers once more first, so that they drift toward the middle
    // meanwhile. (Its clicks give the answer box the game's keys again; the page's field keeps
    // the page's, as the game takes the touches.)
    const quietly = async (fn) => {
      keeping.quiet++;
      try {
        await keeping.busy;
        keeping.busy = keep();
        await keeping.busy;
        return await fn();
      } finally {
        keeping.quiet--;
      }
    };
    await p.tapControl(MAIN, /^冷房を入れる/, 'cooling');
    await p.until(() => p.map().then((m) => Player.control(m, MAIN, /^冷房を入れる/)), (c) => c.checked, 'cooling on by a tap');
    await p.tapControl(MAIN, /^暖房を入れる/, 'heating');
    await p.until(() => p.map().then((m) => Player.control(m, MAIN, /^暖房を入れる/)), (c) => c.checked, 'heating on by a tap');
    await p.tapControl(MAIN, /^警報解除/, 'the alarm release');
    step('a game started by a tap; the hazard buttons tapped');

    // A wrong answer on the pad, judged by a tap of 解答: the right one shows in the box.
    const question1 = await p.text(MAIN, /^ラベル問題文$/);
    const wrong = String(answerOf(question1) + 1);
    await quietly(() => p.padKeys([...wrong]));
    await p.until(() => p.boxText(), (t) => t === wrong, `the pad's keys ${wrong} in the answer box`);
    // Steered first: a tap during the judgement's pause may be lost (its press dropped), and
    // the gauges go on meanwhile.
    await quietly(() => p.tapControl(MAIN, /^解答/, 'the answer button'));
    await p.waitLog(new RegExp(`^dreb-game: answer box set by the game: "${answerOf(question1)}"$`), `${question1} judged wrong`, 15000);
    // The mark shows while the pause lasts (half a second at least): seen unless the machine is
    // slower than that; the box replaced above is the proof.
    const wrongMark = await p.until(() => p.text(MAIN, /^ラベル判定$/), (t) => t === '×', 'the mark', 1500).then(() => '×', () => 'not caught');
    await p.shot('04-wrong.png');
    await p.waitLog(/^dreb-game: answer box set by the game: ""$/, 'the next question');
    step(`${question1} = ${wrong} on the pad, judged wrong by a tap of 解答 (mark ${wrongMark})`);

    // The device turned mid-game: the page fits again, the gauges drawn at once, and the game
    // goes on. The keeper's hands are still while the screen turns: its taps are aimed by where
    // the buttons stood, and land elsewhere while the windows move.
    const turned = { name: `${size.height}x${size.width}`, width: size.height, height: size.width };
    await quietly(async () => {
      await setScreen(p, turned.width, turned.height);
      // Refitted: the page's zoom and the pad's place chosen for the new screen, drawn at its
      // pixels (on its way there the page passes through states that look so only in part).
      const { fitted } = await p.until(() => checkFit(p, turned, 'after the turn')
        .then((r) => ({ fitted: r }), (e) => ({ not: e.message.split('\n')[0] })), (r) => r.fitted, 'the page refitted after the turn');
      // Settled: the field for the device keyboard lies over the answer box where it now stands.
      await p.until(async () => [(await p.control(MAIN, /^テキスト答え$/, 'the answer box')).at, await fieldAt()],
        ([box, field]) => Math.abs(box[0] - field[0]) < 0.5 && Math.abs(box[1] - field[1]) < 0.5,
        'the device keyboard\'s field over the answer box after the turn');
      step(`turned: ${fitted}`);
    });
    const png = await p.shot('05-turned.png');
    const gauges = await p.map().then((m) => [/^高度計$/, /^現在位置$/].map((g) => Player.control(m, MAIN, g)));
    if (gauges.includes(null)) throw p.fail('the gauges are not in the window map after the turn');
    const [line, dot] = await p.redIn(png, gauges.map(({ at: [x, y, w, h] }) => [x + 1, y + 1, w - 2, h - 2]));
    if (!line || !dot) throw p.fail(`the gauges not drawn after the turn (red pixels: altimeter ${line}, position ${dot}; 05-turned.png)`);

    // A right answer through the device's keyboard: a tap on the answer box focuses the page's
    // field, the keyboard's text goes in as full-width digits, its Enter judges.
    const question2 = await p.text(MAIN, /^ラベル問題文$/);
    const right = toFullWidth(String(answerOf(question2)));
    await quietly(async () => {
      // A finger put down on 上昇 and slid off it before it is lifted: no press of the button,
      // whose focus (it takes the game's keys) stays there, as a click's would. A tap on the
      // answer box then takes the keys back for it.
      const up = await p.control(MAIN, /^上昇/, 'the climb button');
      const box = await p.control(MAIN, /^テキスト答え$/, 'the answer box');
      await p.slide([up.at[0] + up.at[2] / 2, up.at[1] + up.at[3] / 2], [up.at[0] + up.at[2] / 2, box.at[1] - 20]);
      await p.until(() => p.map().then((m) => Player.control(m, MAIN, /^上昇/)), (c) => c.focus,
        'the game\'s keys left on 上昇 by a finger slid off it');
      await p.tapControl(MAIN, /^テキスト答え$/, 'the answer box');
      await p.until(() => tab.evaluate(() => document.activeElement && document.activeElement.id), (id) => id === 'answer-field',
        'the device keyboard\'s field focused by a tap on the answer box');
      await p.until(() => p.map().then((m) => Player.control(m, MAIN, /^テキスト答え$/)), (c) => c.focus,
        'the game\'s keys back in the answer box by a tap on it');
      await p.insert(right);
    });
    // (Full-width digits go in as the digits they are.)
    await p.until(() => p.boxText(), (t) => t === String(answerOf(question2)), `the keyboard's ${right} in the answer box`);
    await quietly(() => p.enter());
    const rightMark = await p.until(() => p.text(MAIN, /^ラベル判定$/), (t) => t === '○', 'the mark', 1500).then(() => '○', () => 'not caught');
    await p.shot('06-right.png');
    // Judged right: the box kept the answer until the next question cleared it.
    const cleared = await p.waitLog(/^dreb-game: answer box set by the game: "(.*)"$/, 'the question after the right answer');
    if (cleared[1] !== '') throw p.fail(`a right answer was replaced in the box by "${cleared[1]}"`);
    step(`${question2} = ${right} on the device keyboard, judged right by its Enter (mark ${rightMark})`);

    // A hidden command from the device's whole keyboard: no judgement, the score up by 100 at
    // the next tick; the pad's ← takes it out again.
    const before3 = await p.score();
    await quietly(async () => {
      await p.tapPage('#pad button[data-key="keyboard"]', 'the pad\'s keyboard key');
      await p.until(() => tab.evaluate(() => [document.activeElement.id, document.activeElement.inputMode].join()),
        (f) => f === 'answer-field,text', 'the whole keyboard brought up by the pad\'s keyboard key');
      await p.insert('CHEAT42:C');
    });
    await p.until(() => p.boxText(), (t) => t === 'CHEAT42:C', 'the hidden command in the answer box');
    await quietly(() => p.enter());
    // The next tick shows it (less what the gauges cost meanwhile), read through the game's
    // map, which a loaded machine answers in a second or more.
    await p.until(() => p.score(), (s) => s >= before3 + 100 - 20, 'the hidden command\'s 100 points', 15000);
    if ((await p.boxText()) !== 'CHEAT42:C' || (await p.text(MAIN, /^ラベル判定$/)) !== '')
      throw p.fail('the hidden command was judged as an answer');
    await quietly(() => p.padKeys(Array(9).fill('Backspace')));
    await p.until(() => p.boxText(), (t) => t === '', 'the hidden command taken out by the pad\'s ←');
    step(`the hidden command from the device keyboard (score ${before3} → ${await p.score()})`);

    // Left alone to its end; the Miss box closed by a tap.
    keeping.on = false;
    await keeping.done;
    const miss = await p.shown('Ｍｉｓｓ！', 'the game over box', 30000);
    await p.shot('07-game-over.png');
    await p.tapControl('Ｍｉｓｓ！', /^OK$/, 'the game over box\'s OK');
    await p.hidden('Ｍｉｓｓ！', 'the game over box closed by a tap');

    // The page's name box, with the device keyboard's focus in its field, inside the screen
    // and in the game's window colours; OK tapped.
    await p.waitLog(/^dreb-game: page input box shown: "Dreb Game"/, 'the name box');
    const nameBox = await p.until(() => tab.evaluate(() => {
      const d = document.querySelector('dialog.dreb-input-box');
      if (!d) return null;
      const r = d.getBoundingClientRect();
      const title = d.querySelector('.dreb-title');
      return { focused: document.activeElement === d.querySelector('input'), at: [r.left, r.top, r.width, r.height],
        title: getComputedStyle(title).backgroundColor, wanted: getComputedStyle(document.documentElement).getPropertyValue('--dreb-title').trim() };
    }), (b) => b && b.focused, 'the name box\'s field focused for the device keyboard');
    const hex = (rgb) => '#' + rgb.match(/\d+/g).slice(0, 3).map((n) => Number(n).toString(16).padStart(2, '0')).join('');
    if (!nameBox.wanted || hex(nameBox.title) !== nameBox.wanted.toLowerCase())
      throw p.fail(`the name box's title bar is ${nameBox.title}, the game's windows' ${nameBox.wanted}`);
    const v = await p.view();
    const [bx, by, bw, bh] = nameBox.at;
    if (bx < 0 || by < 0 || bx + bw > v.width + 0.5 || by + bh > v.height + 0.5)
      throw p.fail(`the name box ${nameBox.at} is not on the page ${v.width}x${v.height}`);
    await p.insert(NAME);
    await p.shot('08-name.png');
    await p.tapPage('dialog.dreb-input-box .dreb-ok', 'the name box\'s OK');
    await p.waitLog(/^dreb-game: page input box closed: "Dreb Game" \(OK\)/, 'the name box closed by a tap');

    // The ranking with the name, closed by a tap of 了解.
    const ranking = await p.shown('ランキング表示', 'the ranking window');
    if (!ranking[1].includes(NAME)) throw p.fail(`the ranking does not show ${NAME}: ${ranking[1]}`);
    await p.shot('09-ranking.png');
    await p.tapControl('ランキング表示', /^了解/, 'the ranking\'s 了解');
    await p.hidden('ランキング表示', 'the ranking closed by a tap');
    // Back on the title screen: the field for the device's keyboard is put away, the pad off.
    await p.until(() => tab.evaluate(() => {
      const f = document.getElementById('answer-field');
      return f.hidden && document.activeElement !== f && document.querySelector('#pad button').disabled;
    }), Boolean, 'the device keyboard\'s field put away after the game');
    const reason = (miss[1].match(/text "([^"]*)"/) || [])[1];
    step(`the game played to its end after ${((Date.now() - started) / 1000).toFixed(1)} s (${reason}); ${NAME} in the ranking`);
  } finally {
    // A run that failed stops its keeper before its tab goes.
    keeping.on = false;
    await keeping.done.catch(() => {});
    fs.writeFileSync(path.join(shots, 'console.log'), p.log.join('\n') + '\n');
    await context.close();
  }
}

(async () => {
  fs.mkdirSync(out, { recursive: true });
  const server = await serve(path.resolve(pageFolder));
  const url = `http://127.0.0.1:${server.address().port}/?windowlog`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dreb-chromium-'));
  const browser = await launchChromium(profile);
  const passed = {};
  let failed = 0;
  try {
    for (const size of SIZES) {
      passed[size.name] = 0;
      for (let run = 1; run <= runs; run++) {
        const began = Date.now();
        try {
          await playOnce(browser, url, size, run);
          passed[size.name]++;
          console.log(`${size.name} run ${run}: passed in ${((Date.now() - began) / 1000).toFixed(1)} s`);
        } catch (e) {
          failed++;
          console.log(`${size.name} run ${run}: FAILED: ${e.message}`);
        }
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`web touch: ${SIZES.map((s) => `${s.name} ${passed[s.name]} of ${runs}`).join(', ')} runs passed; screenshots in ${out}`);
  process.exit(failed ? 1 : 0);
})();
