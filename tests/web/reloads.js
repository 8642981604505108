// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A save cut short by the tab's end leaves the browser the old score table or the new one,
// whole. Score files are taken in one after another (each a save of a whole table, through the
// game's own save), and the tab is ended at a random moment of the save, at once, as a crash or
// a killed browser ends it (a reload lets a save finish first: the old page runs until the new
// one arrives). Half of the moments fall while the browser's storage writes the folder. The file
// the game finds in the page opened next must be byte for byte the one kept before or the new.
//
// Usage: node reloads.js PAGE_FOLDER [RELOADS]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launchChromium } = require('./engines.js');
const { serve } = require('../../tools/web/serve.js');
const { table: scoreTable } = require('./scoretable.js');

const [pageFolder, reloadsArg] = process.argv.slice(2);
if (!pageFolder) {
  console.error('usage: node reloads.js PAGE_FOLDER [RELOADS]');
  process.exit(2);
}
const reloads = Number(reloadsArg || 20);

// Table `k`: every name marked Reload<k>-.
const table = (k) => scoreTable(k, 'Reload');

(async () => {
  const server = await serve(path.resolve(pageFolder));
  // ?windowlog: the game writes its windows to the console, which the test reads.
  const url = `http://127.0.0.1:${server.address().port}/?windowlog`;
  const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'dreb-reloads-'));
  const browser = await launchChromium(path.join(temp, 'profile'));
  let log = [];
  let failed = null;
  try {
    let tab = null;
    let began = 0;
    const stamps = {}; // when each of the page's lines came, from the file's choosing
    const waitLog = async (pattern, what, timeoutMs = 60000, from = 0) => {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        const line = log.slice(from).find((l) => pattern.test(l));
        if (line) return line;
        const error = log.find((l) => /PAGE ERROR|RuntimeError|Aborted/.test(l));
        if (error || Date.now() > deadline)
          throw new Error(`${what}: ${error || `not seen in ${timeoutMs} ms`}\n--- console ---\n${log.join('\n')}`);
        await new Promise((r) => setTimeout(r, 20));
      }
    };
    // A new tab on the game, and the score file it found.
    const open = async (what, refuse = null) => {
      log = [];
      tab = await browser.newPage();
      // A browser that refuses the page storage, at all or once it is full.
      if (refuse) await tab.evaluateOnNewDocument(refuse);
      tab.on('console', (m) => {
        log.push(m.text());
        if (/keeping the folder|the folder is kept/.test(m.text())) stamps[m.text()] = Date.now() - began;
      });
      tab.on('pageerror', (e) => log.push(`PAGE ERROR: ${e.message}`));
      // When asked to, the page stops for a while right after handing the folder to the storage:
      // a transaction commits only once the page's code has run, so the tab then surely ends with
      // the new folder written but not committed.
      await tab.evaluateOnNewDocument(() => {
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (...args) {
          const request = put.apply(this, args);
          if (window.drebHoldAfterPut) {
            console.log('dreb-test: holding after the put');
            for (const until = Date.now() + 5000; Date.now() < until;);
          }
          return request;
        };
      });
      await tab.goto(url);
      await waitLog(/^dreb-game: window shown: "Dreb Game for Windows95"/, what);
      tab.crasher = await tab.target().createCDPSession();
      const found = await tab.evaluate(() => {
        try { return [...window.drebGame.FS.readFile('/dreb-game/Dreb-得点.DAT')]; } catch { return null; }
      });
      return found ? Buffer.from(found) : null;
    };
    // Over a table kept (`replacing`), the game asks first: the save begins with はい (Alt+Y).
    const takeIn = async (k, replacing = true) => {
      const file = path.join(temp, `table${k}.DAT`);
      fs.writeFileSync(file, table(k));
      const [chooser] = await Promise.all([tab.waitForFileChooser(), tab.click('#import-scores')]);
      const seen = log.length;
      if (!replacing) {
        for (const key of Object.keys(stamps)) delete stamps[key];
        began = Date.now();
      }
      await chooser.accept([file]);
      if (replacing) {
        await waitLog(/^dreb-game: window on top: "Dreb Game"/, `the question before table ${k} replaces the table kept`, 60000, seen);
        for (const key of Object.keys(stamps)) delete stamps[key];
        began = Date.now();
        await tab.keyboard.down('Alt');
        await tab.keyboard.press('y');
        await tab.keyboard.up('Alt');
      }
    };

    // When the browser's storage writes the folder here, from the file chosen.
    await open('the first visit');
    await takeIn(0, false);
    await waitLog(/^dreb-game: the folder is kept/, 'the first file taken in');
    // Timed as the saves below go: over a table kept, from the player's はい.
    const seen = log.length;
    await takeIn(0);
    await waitLog(/^dreb-game: the folder is kept/, 'the first file taken in again', 60000, seen);
    const keeping = stamps['dreb-game: keeping the folder'];
    const kept = stamps['dreb-game: the folder is kept'];
    let before = table(0);
    let held = [];
    const landed = { old: 0, new: 0, whileKeeping: 0 };
    for (let k = 1; k <= reloads; k++) {
      if (process.env.DREB_DEBUG) console.error(`end ${k} at ${new Date().toISOString()}`);
      const hold = k % 2 === 1;
      if (hold) await tab.evaluate(() => { window.drebHoldAfterPut = true; });
      await takeIn(k);
      // Held: ended during the hold; otherwise anywhere in the save and a little after it.
      const at = hold ? keeping + 1000 : Math.random() * (kept + 100);
      await new Promise((r) => setTimeout(r, Math.max(0, at - (Date.now() - began))));
      held = log.slice(-6);
      // The page never answers a crash: the tab's own report of it is awaited instead.
      const ended = new Promise((r) => { tab.once('error', r); setTimeout(r, 10000); });
      tab.crasher.send('Page.crash').catch(() => {});
      await ended;
      if (hold) landed.whileKeeping++;
      await tab.close().catch(() => {});
      if (process.env.DREB_DEBUG) console.error(`crashed at ${new Date().toISOString()}`);
      const bytes = await open(`the tab after end ${k}`);
      if (hold && !(bytes && bytes.equals(before))) {
        throw new Error(`end ${k}: a tab ended before the storage committed left something else than the table before: ${bytes ? bytes.toString("latin1").slice(0, 80) : "no file"}\n${held.join("\n")}`);
      } else if (bytes && bytes.equals(before)) {
        landed.old++;
      } else if (bytes && bytes.equals(table(k))) {
        landed.new++;
        before = bytes;
      } else {
        throw new Error(`end ${k}: the game found neither the table kept before nor the new one: ${
          bytes ? bytes.toString('latin1') : 'no file'}`);
      }
    }
    await tab.close();

    // No storage at all: the page says so, and the game keeps its scores for the visit.
    const none = await open('a page given no storage', () => {
      IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); };
    });
    await waitLog(/^dreb-game: page says: このブラウザーは、このページにデータの保存を許可していません。/,
      'the page telling there is no storage');
    if (none) throw new Error('a page given no storage found a score file');
    await takeIn(1, false);
    await waitLog(/^dreb-game: window on top: "Dreb Game"/, 'the game telling the table lasts for the visit');
    await tab.keyboard.press('Enter');
    await waitLog(/^dreb-game: window shown: "ランキング表示" list "Reload1-1-1/, 'a file taken in without storage');
    await tab.close();
    // Storage full: the save is told as one that failed, and what the browser keeps stays.
    await open('a page whose storage is full', () => {
      IDBObjectStore.prototype.put = () => { throw new DOMException('full', 'QuotaExceededError'); };
    });
    await takeIn(99);
    await waitLog(/^dreb-game: window shown: "Dreb Game" text "得点記録ファイル「Dreb-得点.DAT」に書き込めませんでした。ブラウザーの保存領域がいっぱいです。/,
      'the game telling the storage is full');
    await tab.keyboard.press('Enter');
    await waitLog(/^dreb-game: page says: 読み込んだ得点を保存できませんでした。/, 'the page telling the save failed, not the file');
    const after = await tab.evaluate(() => [...window.drebGame.FS.readFile('/dreb-game/Dreb-得点.DAT')]);
    if (!Buffer.from(after).equals(before)) throw new Error('a save the storage refused changed the table');
    await tab.close();
    console.log('web reloads: a page given no storage says so and plays on; a full storage is told and keeps its table');
    console.log(`web reloads: ${reloads} tabs ended during saves (the storage wrote from ${keeping} to ${kept} ms `
      + `after the file was chosen; ${landed.whileKeeping} ended with the new folder handed to it, not committed): `
      + `${landed.old} left the table before, ${landed.new} the new one; never a mix`);
  } catch (e) {
    failed = e;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(temp, { recursive: true, force: true });
  }
  if (failed) {
    console.log(`web reloads: FAILED: ${failed.message}`);
    process.exit(1);
  }
})();
