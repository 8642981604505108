// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser build played as a player would, in one of the engines players use (Chromium,
// Firefox, WebKit: tests/web/engines.js): the page served from a plain static server, keys typed
// into it. Every wait is for a line the game writes to the browser's console (its window log,
// src/ui/windowlog.h); a wait that runs out fails with the whole console. A step the engine's
// driver cannot take here is named with its reason. Screenshots go to OUT, with each run's
// console.
//
// Usage: node e2e.js ENGINE PAGE_FOLDER OUT [RUNS]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { ENGINES, Skip, cutNetwork, launch, pageFor, waitLog } = require('./engines.js');
const { serve } = require('../../tools/web/serve.js');

const [engine, pageFolder, out, runsArg] = process.argv.slice(2);
if (!ENGINES.includes(engine) || !pageFolder || !out) {
  console.error(`usage: node e2e.js ${ENGINES.join('|')} PAGE_FOLDER OUT [RUNS]`);
  process.exit(2);
}
const runs = Number(runsArg || 1);

const MAIN = 'Dreb Game for Windows95';
const NAME_BOX = 'Dreb Game';
const NAME = '山田太郎';
const REASONS = ['天井にぶつかりました。', '地面に激突しました。', '画面が凍り付いてしまいました。',
  'あなたは熱射病にかかりました。', 'こんなに低い点数の人は、面倒見きれません。', '画面からはみ出てしまいました。'];

class Page {
  constructor(tab, shots) {
    this.tab = tab;
    this.shots = shots;
    this.seen = 0; // log lines already matched by a wait
  }
  get log() { return this.tab.log; }

  fail(what) { return new Error(`${what}\n--- console ---\n${this.log.join('\n')}`); }

  // The next line that matches pattern (engines.js); with keep, the next wait starts here too.
  waitLog(pattern, what, timeoutMs = 30000, keep = false) {
    return waitLog(this, pattern, what, timeoutMs, keep);
  }

  // A window shown, on top of the others, and ready for keys: the game logs it on top once the
  // events its showing queued (its raise and its activation) have run.
  async shown(title, what, timeoutMs) {
    const m = await this.waitLog(new RegExp(`^dreb-game: window shown: "${title}"(.*)$`), what, timeoutMs);
    const top = await this.waitLog(new RegExp(`^dreb-game: window (NOT )?on top: "${title}"(.*)$`), what, 30000, true);
    if (top[1]) throw new Error(`${what}: the window is hidden under another${top[2]}`);
    // The main window's inside on the page, where the menu clicks are aimed from.
    const client = title === MAIN && top[2].match(/ client (-?\d+),(-?\d+)$/);
    if (client) this.at = [Number(client[1]), Number(client[2])];
    return m;
  }
  // The page's own input box, asked for by the game (with where it was asked) and open.
  async pageBox(title, what) {
    const asked = await this.waitLog(new RegExp(`^dreb-game: page input box asked: "${title}"(.*)$`), what);
    await this.waitLog(new RegExp(`^dreb-game: page input box shown: "${title}"`), what);
    return asked;
  }

  // Text as the system's input method commits it (a name in kanji): into the page's box.
  async insert(text) {
    await this.tab.insert(text);
  }

  // A score file from the disk, through the page's file picker.
  async takeIn(file, replacing = false) {
    const how = await this.tab.chooseFile('#import-scores', file);
    if (how) this.note = how;
    // Over a table kept, the game asks first: はい (Alt+Y) replaces it.
    if (replacing) {
      await this.shown('Dreb Game', 'the question before the table kept is replaced');
      await this.key('y', ['Alt']);
    }
  }

  hidden(title, what) {
    return this.waitLog(new RegExp(`^dreb-game: window hidden: "${title}"`), what);
  }
  glyphs(title, what) {
    return this.waitLog(new RegExp(`^dreb-game: glyphs of "${title}" \\(([^)]*)\\): all (\\d+) characters drawn`), what);
  }

  // A menu item chosen with the mouse, from the main window's menu bar at the page's top left
  // (its layout is the game's own: fixed sizes, the page's fonts).
  async menu(top, item) {
    const tops = { game: [33, 7], help: [100, 7] };
    const items = { difficulty: [78, 51], ranking: [90, 72], rules: [140, 29], version: [140, 51] };
    const [x, y] = this.at || [0, 0];
    await this.tab.click(x + tops[top][0], y + tops[top][1]);
    await this.waitFrames();
    await this.tab.settle();
    await this.tab.click(x + items[item][0], y + items[item][1]);
  }

  // The same by the access keys: Alt and the menu's letter, then the item's letter.
  async menuKeys(top, item) {
    const tops = { game: 'g', help: 'h' };
    const items = { difficulty: 'c', ranking: 'r', rules: 'c', version: 'a' };
    await this.key(tops[top], ['Alt']);
    await this.waitFrames();
    await this.key(items[item]);
  }

  async waitFrames() {
    await this.tab.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  }

  async key(key, modifiers = []) {
    await this.tab.key(key, modifiers);
  }

  // Characters as keys that carry them, as a keyboard with a finished input method sends them:
  // the game takes keys as typed.
  async type(text) {
    await this.tab.typeKeys(text);
  }

  // A screenshot once the page has drawn what the last log line announced: two frames later.
  async shot(name) {
    const file = path.join(this.shots, name);
    await this.tab.screenshot(file);
    return file;
  }
}

// A score file Windows wrote, with names in the rows code page 932 holds twice (NEC row 13,
// NEC-selected IBM extensions), and Super Hard's entries far below any score a game reaches, so
// that each game recorded there asks for a name. The second file is what the Linux build saves
// for the same table (tests/scores checks that): the copy the page gives back must equal it.
const FIXTURES = path.join(__dirname, '..', 'scores', 'fixtures');
const WINDOWS_FILE = path.join(FIXTURES, 'windows-nec-ibm.DAT');
const SAVED_FILE = path.join(FIXTURES, 'windows-nec-ibm.saved.DAT');
// Normal's, which the ranking window shows first.
const WINDOWS_NAMES = ['①㍾№テスト', '髙橋', '纊子', 'ⅰⅱ', '∵まる'];

// The page's copy of the score file, saved to the disk as a download.
async function savedCopy(p, folder) {
  try {
    return await p.tab.download('#export-scores', 'Dreb-得点.DAT', folder);
  } catch (e) {
    if (e instanceof Skip) throw e;
    throw new Error(`${e.message}\n${p.log.join('\n')}`);
  }
}

// A step the engine's driver cannot take here: said, with its reason, and passed over.
async function unlessSkipped(run, what, fn) {
  try {
    await fn();
    return true;
  } catch (e) {
    if (!(e instanceof Skip)) throw e;
    console.log(`run ${run}: skipped in ${engine}: ${what}: ${e.message}`);
    return false;
  }
}

// The title screen of a page just opened, with the keyboard given to the game.
async function titleScreen(p, what) {
  await p.waitLog(/^dreb-game: the game's font is IPAPGothic$/, `${what}: the game's font`);
  await p.shown(MAIN, `${what}: the main window`, 60000);
  await p.glyphs(MAIN, `${what}: the title screen's glyphs`);
  // The keyboard goes to the page as a player's first click gives it.
  await p.tab.click(1000, 750);
}

// The game's own time, as the page sees it. The game starts in the handler of the Enter key's
// keydown (Qt takes a key at once, not queued), so the page's script notes that moment and the
// one its Miss box opened, and can type an answer at a moment counted from the start, with no
// driver's round trip in between. Its keys are the page's own events (the game takes them
// alike). What it did is kept in trail, for a failure to show.
async function watchGameClock(tab) {
  await tab.evaluate(() => {
    if (window.drebClock) return;
    const own = new WeakSet();
    const clock = window.drebClock = { trail: [], timers: [], start: null, miss: null, plan: null };
    const note = (what) => clock.trail.push(clock.start === null ? what : `${what} at ${Math.round(performance.now() - clock.start)} ms`);
    const key = (k, code, altKey = false) => {
      const target = document.activeElement || document.body;
      for (const type of ['keydown', 'keyup']) {
        const e = new KeyboardEvent(type, { key: k, code, altKey, bubbles: true, cancelable: true, composed: true });
        own.add(e);
        target.dispatchEvent(e);
      }
      note(`sent ${k}`);
    };
    // Before the game's own handler: the capture on the window comes first.
    addEventListener('keydown', (e) => {
      if (e.key !== 'Enter' || own.has(e)) return;
      note('Enter pressed');
      if (!clock.plan) return;
      clock.start = performance.now();
      clock.plan();
      clock.plan = null;
    }, true);
    for (const m of ['log', 'warn']) {
      const real = console[m];
      console[m] = function (...args) {
        if (/^dreb-game: window shown: "Ｍｉｓｓ！"/.test(String(args[0]))) {
          clock.miss = performance.now();
          note('Miss box shown');
          // Keys still to come would go to the box.
          if (clock.timers.length) note(`${clock.timers.length} keys not sent`);
          clock.timers.forEach(clearTimeout);
          clock.timers = [];
        }
        return real.apply(this, args);
      };
    }
    // The next game (begun by the next Enter pressed) timed: how long it lasts, to its Miss box.
    clock.time = () => {
      clock.start = clock.miss = null;
      clock.plan = () => {};
      note('timing the next game');
    };
    clock.lasted = () => (clock.start !== null && clock.miss > clock.start ? clock.miss - clock.start : null);
    // Keys ([key, code, alt]) one after the other, each two frames after the one before, as
    // fast as a player's fingers: for steps that must be done within the game's few seconds.
    clock.type = async (keys) => {
      for (const [k, code, alt] of keys) {
        key(k, code, alt);
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      }
    };
    // A game started, and answered ("7", then Enter) before the tick that ends it, due at least
    // tick ms after the start (a busy machine makes a tick late, never early). The answer
    // starts a pause until the game's clock passes its reading rounded, plus one second; the
    // tick must come inside it. The answer goes a quarter of a second before the tick is due,
    // and the game is started at the moment of the clock's second that puts that answer just
    // past a half second: its pause then lasts to the whole second after next, and a tick up
    // to 1.2 s late still comes inside it. Each key is the page's own: none waits on a driver.
    clock.playToPause = (tick) => {
      clock.start = clock.miss = null;
      clock.plan = null;
      const answerAt = tick - 250;
      const startPhase = (((550 - answerAt) % 1000) + 1000) % 1000;
      setTimeout(() => {
        key('Enter', 'Enter');
        clock.start = performance.now();
        const at = Date.now() + answerAt;
        const reach = Math.round(Math.round(at / 1000 + 1) * 1000 - at - 250);
        clock.trail.push(`the game started at ${Date.now() % 1000} ms past a second; the answer planned at ${answerAt} ms, its pause to last until ${reach} ms after the tick is due at ${tick} ms`);
        clock.timers = [setTimeout(() => key('7', 'Digit7'), answerAt - 150),
          setTimeout(() => { clock.timers = []; key('Enter', 'Enter'); }, answerAt)];
      }, (startPhase - (Date.now() % 1000) + 1000) % 1000);
    };
  });
}

async function superHard(p, what) {
  await p.menuKeys('game', 'difficulty');
  await p.shown('難易度の設定', `${what}: the difficulty dialog`);
  await p.key('s', ['Alt']);
  await p.waitFrames();
  await p.shot(`super-hard-${what.replace(/ /g, "-")}.png`);
  await p.key('Enter');
  await p.hidden('難易度の設定', `${what}: the difficulty dialog closed`);
}

// A game left alone to its end, its Miss box closed and the page's name box open.
async function gameToNameBox(p, what) {
  await p.key('Enter');
  await p.shown('Ｍｉｓｓ！', `${what}: the game over box`, 30000);
  await p.key('Enter');
  await p.hidden('Ｍｉｓｓ！', `${what}: the game over box closed`);
  await p.pageBox(NAME_BOX, `${what}: the name box`);
}

async function rankingShows(p, names, what) {
  const ranking = await p.shown('ランキング表示', what);
  const missing = names.filter((n) => !ranking[1].includes(n));
  if (missing.length) throw new Error(`${what}: the ranking does not show ${missing.join(', ')}: ${ranking[1]}`);
  return ranking;
}

async function playOnce(browser, server, url, run) {
  const shots = path.join(out, runs > 1 ? `run${run}` : '.');
  fs.mkdirSync(shots, { recursive: true });
  const context = await browser.newContext();
  const tab = await context.newTab();
  const p = new Page(tab, shots);
  const step = (text) => console.log(`run ${run}: ${text}`);
  try {
    await tab.goto(url);
    // The title screen, every character of it drawn from the page's fonts.
    await titleScreen(p, 'the first visit');
    await p.shot('01-title-screen.png');
    step('title screen');

    // A score file from a Windows PC taken in: its names in the ranking, and the copy the page
    // gives back byte for byte what the Linux build saves for that table.
    await p.takeIn(WINDOWS_FILE);
    await rankingShows(p, WINDOWS_NAMES, 'the ranking after the file was taken in');
    await p.shot('01-ranking-taken-in.png');
    await p.key('Enter');
    await p.hidden('ランキング表示', 'the ranking after the file was taken in closed');
    step(`a Windows score file taken in${p.note ? ` (${p.note})` : ''}`);
    if (await unlessSkipped(run, 'the score file saved back as a download', async () => {
      const copy = await savedCopy(p, path.join(shots, 'download'));
      if (!copy.equals(fs.readFileSync(SAVED_FILE)))
        throw new Error(`the copy saved differs from the Linux build's: ${copy.toString('hex')}`);
    })) step('the score file saved back as the Linux build saves it');

    // The version dialog, opened with the menu's access keys and closed with Enter.
    await p.menuKeys('help', 'version');
    await p.shown('バージョン情報', 'the version dialog');
    await p.glyphs('バージョン情報', 'the version dialog\'s glyphs');
    await p.shot('02-version.png');
    await p.key('Enter');
    await p.hidden('バージョン情報', 'the version dialog closed by Enter');
    step('version dialog');

    // Every section of the rules, each drawn in full.
    await p.menu('help', 'rules');
    const rules = await p.shown('ルールの説明', 'the rules window');
    const sections = Number((rules[1].match(/ choices (\d+)/) || [])[1]);
    if (!(sections > 1)) throw new Error(`the rules window offers ${rules[1]}`);
    await p.glyphs('ルールの説明', 'the rules window\'s glyphs');
    await p.shot('03-rules-1.png');
    for (let s = 2; s <= sections; s++) {
      await p.key('ArrowDown');
      await p.glyphs('ルールの説明', `section ${s} of the rules`);
      await p.shot(`03-rules-${s}.png`);
    }
    await p.key('c', ['Alt']);
    await p.hidden('ルールの説明', 'the rules window closed by Alt+C');

    step(`rules: ${sections} sections`);

    // Super Hard, chosen in the difficulty dialog (opened by the menu's access keys, right
    // after the rules window closed) by its access key.
    await p.menuKeys('game', 'difficulty');
    await p.shown('難易度の設定', 'the difficulty dialog');
    await p.glyphs('難易度の設定', 'the difficulty dialog\'s glyphs');
    // おに(S): Super Hard, by its access key inside the box.
    await p.key('s', ['Alt']);
    await p.shot('04-difficulty.png');
    await p.key('Enter');
    await p.hidden('難易度の設定', 'the difficulty dialog closed by Enter');
    step('Super Hard');

    // A game left alone to its end: the Miss box names a reason, Enter closes it, a kanji name
    // goes into the name box, and the ranking shows it.
    await watchGameClock(tab);
    await tab.evaluate(() => window.drebClock.time());
    await p.key('Enter');
    const miss = await p.shown('Ｍｉｓｓ！', 'the game over box', 30000);
    const aloneLasted = await tab.evaluate(() => window.drebClock.lasted());
    if (!aloneLasted) throw p.fail(`the page saw no game begin and end: ${(await tab.evaluate(() => window.drebClock.trail)).join(', ')}`);
    const reason = REASONS.find((r) => miss[1].includes(r));
    if (!reason) throw new Error(`the game over box says ${miss[1]}`);
    await p.glyphs('Ｍｉｓｓ！', 'the game over box\'s glyphs');
    await p.shot('05-game-over.png');
    await p.key('Enter');
    await p.hidden('Ｍｉｓｓ！', 'the game over box closed by Enter');
    await p.pageBox(NAME_BOX, 'the name box');
    await p.insert(NAME);
    await p.shot('06-name.png');
    await p.key('Enter');
    await rankingShows(p, [NAME], 'the ranking window');
    await p.glyphs('ランキング表示', 'the ranking window\'s glyphs');
    await p.shot('07-ranking.png');
    await p.key('Enter');
    await p.hidden('ランキング表示', 'the ranking window closed by Alt+P');
    step(`a game left alone: ${reason} after ${Math.round(aloneLasted)} ms; ${NAME} in the ranking`);

    // A game over inside the pause after an answer. Left alone, the game ended at the same
    // tick each time (the 7th at Super Hard: the line hits the ground at 3.5 s, later on a busy
    // machine); an answer typed a quarter of a second before that tick is due starts a pause
    // that reaches past it, so that the tick comes inside the pause and the boxes open there,
    // one inside the other. The page's own script starts the game and answers (drebClock): a
    // driver's round trip, a second or more for WebDriver on a busy machine, would miss it. No
    // key is sent after the answer, so none can reach a box by mistake.
    await tab.evaluate((tick) => window.drebClock.playToPause(tick), Math.min(Math.round(aloneLasted), 3500));
    const missInPause = await p.shown('Ｍｉｓｓ！', 'the game over box in the pause');
    const waits = Number((missInPause[1].match(/ in (\d+) waits/) || [])[1]);
    const trail = (await tab.evaluate(() => window.drebClock.trail)).join(', ');
    if (!(waits >= 1))
      throw new Error(`the game over box opened outside the pause (the game left alone lasted ${Math.round(aloneLasted)} ms; ${trail}): ${missInPause[1]}`);
    await p.shot('08-game-over-in-pause.png');
    await p.key('Enter');
    await p.hidden('Ｍｉｓｓ！', 'the game over box in the pause closed');
    const nameBox = await p.pageBox(NAME_BOX, 'the name box in the pause');
    if (!(Number((nameBox[1].match(/ in (\d+) waits/) || [])[1]) >= 1))
      throw new Error(`the name box opened outside the pause: ${nameBox[1]}`);
    await p.insert('ｐａｕｓｅ');
    await p.key('Enter');
    const ranking2 = await p.shown('ランキング表示', 'the ranking window in the pause');
    if (!ranking2[1].includes('ｐａｕｓｅ')) throw new Error(`the ranking does not show the name: ${ranking2[1]}`);
    await p.shot('09-ranking-in-pause.png');
    await p.key('Enter');
    await p.hidden('ランキング表示', 'the ranking window in the pause closed');
    // What is left of the pause runs out (the boxes may have taken less than its second), and
    // then the main window takes keys again: the menu opens the version dialog outside it.
    await p.waitLog(/^dreb-game: the game's waits are over$/, 'the end of the pause');
    await p.menu('help', 'version');
    const version = await p.shown('バージョン情報', 'the version dialog after the pause');
    if (!/ in 0 waits/.test(version[1])) throw new Error(`the version dialog opened inside the pause: ${version[1]}`);
    await p.key('Enter');
    await p.hidden('バージョン情報', 'the version dialog after the pause closed');
    step(`a game over inside the pause (${waits} waits deep; ${trail.replace(/.*the game started/, 'the game started')})`);

    // The ranking window opened during a game, and the game ending behind it: the boxes open
    // over it, inside its loop, and it stays open until closed.
    // A game lasts 3.5 s: the page's own script starts it and opens the ranking by the menu's
    // access keys at once, which a driver's round trips on a busy machine do not.
    await tab.evaluate(() => window.drebClock.type([['Enter', 'Enter'], ['g', 'KeyG', true], ['r', 'KeyR']]));
    await p.shown('ランキング表示', 'the ranking window during a game');
    const missBehind = await p.shown('Ｍｉｓｓ！', 'the game over box over the ranking window', 30000);
    const loops = Number((missBehind[1].match(/ over (\d+) modal windows/) || [])[1]);
    if (!(loops >= 1)) throw new Error(`the game over box opened outside the ranking window's loop: ${missBehind[1]}`);
    await p.shot('10-game-over-over-ranking.png');
    await p.key('Enter');
    await p.hidden('Ｍｉｓｓ！', 'the game over box over the ranking window closed');
    const nameOver = await p.pageBox(NAME_BOX, 'the name box over the ranking window');
    if (!(Number((nameOver[1].match(/ over (\d+) modal windows/) || [])[1]) >= 1))
      throw new Error(`the name box opened outside the ranking window's loop: ${nameOver[1]}`);
    await p.insert('ｒａｎｋｉｎｇ');
    await p.key('Enter');
    await p.waitLog(/^dreb-game: page input box closed: "Dreb Game" \(OK\)/, 'the name box over the ranking window closed');
    await p.shot('11-ranking-after-the-game.png');
    await p.key('Enter');
    await p.hidden('ランキング表示', 'the ranking window closed after the game');
    await p.menu('game', 'ranking');
    const after = await p.shown('ランキング表示', 'the ranking window opened again');
    if (!after[1].includes('ｒａｎｋｉｎｇ')) throw new Error(`the ranking does not show the name: ${after[1]}`);
    await p.key('Enter');
    await p.hidden('ランキング表示', 'the ranking window opened again closed');
    step(`the game ended behind the ranking window (over ${loops} modal windows)`);

    // The page opened again: the scores are the browser's, kept from the visit before.
    await tab.reload();
    await titleScreen(p, 'the page reloaded');
    await superHard(p, 'the page reloaded');
    await p.menuKeys('game', 'ranking');
    await rankingShows(p, [NAME, 'ｐａｕｓｅ', 'ｒａｎｋｉｎｇ'], 'the ranking after a reload');
    await p.shot('12-ranking-after-reload.png');
    await p.key('Enter');
    await p.hidden('ランキング表示', 'the ranking after a reload closed');
    step('the page reloaded: every score still there');

    // The access keys as a Mac sends them: Option+G types "©", and Option+N starts an accent (a
    // dead key), yet the game goes by the key pressed: Normal chosen so, its ranking shown.
    const sent = await p.tab.keyAs({ key: '©', code: 'KeyG', alt: true });
    await p.waitFrames();
    await p.key('c');
    await p.shown('難易度の設定', 'the difficulty dialog by a Mac\'s Option+G, C');
    await p.tab.keyAs({ key: 'Dead', code: 'KeyN', alt: true });
    await p.shot('12-normal-by-option-n.png');
    await p.key('Enter');
    await p.hidden('難易度の設定', 'the difficulty dialog closed after a Mac\'s Option+N');
    await p.tab.keyAs({ key: '©', code: 'KeyG', alt: true });
    await p.waitFrames();
    await p.key('r');
    await rankingShows(p, WINDOWS_NAMES, 'Normal\'s ranking, chosen by a Mac\'s Option+N');
    await p.key('Enter');
    await p.hidden('ランキング表示', 'Normal\'s ranking closed');
    // Alt pressed and let go alone is the game's, not the browser's: Firefox on Windows and
    // Linux opens its own menu bar on an Alt the page does not take, and the keys after it go
    // there.
    await p.tab.evaluate(() => {
      window.drebAltKept = [];
      addEventListener('keyup', (e) => { if (e.key === 'Alt') window.drebAltKept.push(e.defaultPrevented); });
    });
    await p.key('Alt');
    await p.waitFrames();
    await p.key('Escape');
    const kept = await p.tab.evaluate(() => window.drebAltKept);
    if (!(kept.length && kept.every(Boolean))) throw new Error(`Alt alone was left to the browser: ${JSON.stringify(kept)}`);
    step(`a Mac's Option+G (©) and Option+N (a dead key) reach the game, and Alt alone is kept from the browser (keys ${sent})`);

    // Two tabs of the game saving at the same moment: both names are kept.
    await tab.keepFocus();
    const tab2 = await context.secondTab(tab, url);
    const p2 = new Page(tab2, shots);
    try {
      await tab2.keepFocus();
      await titleScreen(p2, 'the second tab');
      await superHard(p, 'the first tab');
      await superHard(p2, 'the second tab');
      await Promise.all([gameToNameBox(p, 'the first tab'), gameToNameBox(p2, 'the second tab')]);
      await p.insert('タブ一');
      await p2.insert('タブ二');
      await Promise.all([p.key('Enter'), p2.key('Enter')]);
      await Promise.all([rankingShows(p, ['タブ一'], 'the first tab\'s ranking'),
        rankingShows(p2, ['タブ二'], 'the second tab\'s ranking')]);
      await Promise.all([p.key('Enter'), p2.key('Enter')]);
      await p.hidden('ランキング表示', 'the first tab\'s ranking closed');
      await p.menuKeys('game', 'ranking');
      await rankingShows(p, ['タブ一', 'タブ二'], 'the ranking after two tabs saved at once');
      await p.shot('13-ranking-two-tabs.png');
      await p.key('Enter');
      await p.hidden('ランキング表示', 'the ranking after two tabs saved closed');
    } finally {
      fs.writeFileSync(path.join(shots, 'console-tab2.log'), p2.log.join('\n') + '\n');
      await tab2.close();
    }
    step('two tabs saved at the same moment: both names kept');

    // The network cut once the page has been loaded: reloaded, it opens from its service worker,
    // and a game is played and saved. The Windows file first, so that any score enters (a slow
    // machine's games score less, below the five kept by now).
    await p.takeIn(WINDOWS_FILE, true);
    await rankingShows(p, ['Seed3-1', 'Seed3-5'], 'the ranking (Super Hard) after the file was taken in again');
    await p.key('Enter');
    await p.hidden('ランキング表示', 'the ranking after the file was taken in again closed');
    await tab.waitFor(() => navigator.serviceWorker.controller
      && navigator.serviceWorker.controller.state === 'activated', 60000);
    const cut = await cutNetwork(tab, server);
    {
      try {
        await tab.reload();
        await titleScreen(p, 'offline');
        await superHard(p, 'offline');
        await gameToNameBox(p, 'offline');
        await p.insert('オフライン');
        await p.key('Enter');
        await rankingShows(p, ['オフライン'], 'the ranking offline');
        await p.shot('14-ranking-offline.png');
        await p.key('Enter');
        await p.hidden('ランキング表示', 'the ranking offline closed');
      } finally {
        await cut.restore();
      }
      step(`offline (${cut.how}): the page opened again, a game played and saved`);
    }
  } finally {
    await context.close().catch(() => {});
    fs.writeFileSync(path.join(shots, 'console.log'), p.log.join('\n') + '\n');
  }
}

(async () => {
  fs.mkdirSync(out, { recursive: true });
  const folder = pageFor(engine, path.resolve(pageFolder));
  const server = await serve(folder);
  // ?windowlog: the game writes its windows to the console, which the test reads.
  const url = `http://127.0.0.1:${server.address().port}/?windowlog`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `dreb-${engine}-`));
  const browser = await launch(engine, profile);
  let failed = 0;
  try {
    for (let run = 1; run <= runs; run++) {
      const began = Date.now();
      try {
        await playOnce(browser, server, url, run);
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
    if (folder !== path.resolve(pageFolder)) fs.rmSync(folder, { recursive: true, force: true });
  }
  console.log(`web e2e (${engine}): ${runs - failed} of ${runs} runs passed; screenshots in ${out}`);
  process.exit(failed ? 1 : 0);
})();
