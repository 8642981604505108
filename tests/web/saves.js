// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the page's save promises beyond a tab's end (tests/web/reloads.js), each in a browser
// profile of its own, with the browser made to misbehave as some do:
// - a browser that keeps nothing for the page says so on the page, and a save reads as kept for
//   the visit only;
// - a file taken in over a table kept asks first, and No keeps the table;
// - nothing of the game runs inside a save: a file taken in while a save waits goes in after it;
// - without the page's lock, a tab that kept its folder first is never written over unseen; and
//   without AbortSignal.timeout, a save still waits only so long for the lock;
// - the keep is asked to be on the disk ("strict"), persistent storage is asked for once, and
//   the player told once that the browser may clear the scores;
// - no more of a file taken in is read than the game's reader reads; a storage that fails while
//   a file is taken in is told as such;
// - a storage that never answers, or that another tab upgrades, ends a save with a message;
// - a newer build taken over in one tab loads every other tab of the older build again, whole.
//
// Usage: node saves.js PAGE_FOLDER
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launchChromium } = require('./engines.js');
const { serve } = require('../../tools/web/serve.js');
const { table: scoreTable } = require('./scoretable.js');

const [pageFolder] = process.argv.slice(2);
if (!pageFolder) {
  console.error('usage: node saves.js PAGE_FOLDER');
  process.exit(2);
}

// Table `k`: every name marked Save<k>-.
const table = (k) => scoreTable(k, 'Save');

const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// One tab of the game, and what it writes to the console.
class Tab {
  static async open(context, url, temp, before = [], logged = true) {
    const t = new Tab();
    t.temp = temp;
    t.log = [];
    t.seen = 0;
    t.tab = await context.newPage();
    for (const script of before) await t.tab.evaluateOnNewDocument(script);
    t.tab.on('console', (m) => t.log.push(m.text()));
    t.tab.on('pageerror', (e) => t.log.push(`PAGE ERROR: ${e.message}`));
    await t.tab.goto(url);
    // Without the window log, the page's buttons show the game has started (after its main()).
    if (logged) await t.waitLog(/^dreb-game: window shown: "Dreb Game for Windows95"/, 'the title screen');
    else await t.tab.waitForSelector('#import-scores', { timeout: 60000 });
    return t;
  }

  // The first line from here on that matches; later waits look after it.
  async waitLog(pattern, what, timeoutMs = 30000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      for (let i = this.seen; i < this.log.length; i++)
        if (pattern.test(this.log[i])) {
          this.seen = i + 1;
          return this.log[i];
        }
      const error = this.log.find((l) => /PAGE ERROR|RuntimeError|Aborted/.test(l));
      if (error || Date.now() > deadline)
        throw new Error(`${what}: ${error || `not seen in ${timeoutMs} ms`}\n--- console ---\n${this.log.join('\n')}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  }

  // A window shown, on top and ready for keys.
  async shown(title, what, timeoutMs) {
    const line = await this.waitLog(new RegExp(`^dreb-game: window shown: "${escape(title)}"`), what, timeoutMs);
    await this.waitLog(new RegExp(`^dreb-game: window on top: "${escape(title)}"`), what);
    return line;
  }

  async key(key, modifiers = []) {
    await this.tab.bringToFront();
    for (const m of modifiers) await this.tab.keyboard.down(m);
    await this.tab.keyboard.press(key);
    for (const m of modifiers.slice().reverse()) await this.tab.keyboard.up(m);
  }

  // The page's button and its file picker; the bytes of table `k`, or `bytes`.
  async choose(k, bytes = table(k)) {
    const file = path.join(this.temp, `table${k}.DAT`);
    fs.writeFileSync(file, bytes);
    // The picker opens only in the tab in front.
    await this.tab.bringToFront();
    const [chooser] = await Promise.all([this.tab.waitForFileChooser(), this.tab.click('#import-scores')]);
    await chooser.accept([file]);
  }

  // Table `k` taken in and its ranking closed; `replacing`: a table is kept already, and the
  // game's question is answered はい.
  async takeIn(k, replacing) {
    await this.choose(k);
    if (replacing) await this.answer(k, true);
    await this.rankingOf(k);
  }

  async answer(k, yes) {
    const question = await this.shown('Dreb Game', `the question before table ${k} replaces the table kept`);
    if (!question.includes(`「table${k}.DAT」の記録で、保存されている得点の記録をすべて置き換えます。`))
      throw new Error(`the question names no file: ${question}`);
    if (yes) await this.key('y', ['Alt']);
    else await this.key('Enter'); // いいえ is the default
  }

  async rankingOf(k) {
    const line = await this.shown('ランキング表示', `the ranking of table ${k}`);
    if (!line.includes(`Save${k}-`)) throw new Error(`the ranking after table ${k} was taken in: ${line}`);
    await this.key('p', ['Alt']);
    await this.waitLog(/^dreb-game: window hidden: "ランキング表示"/, 'the ranking closed');
  }

  // What the browser keeps: the score file and the folder's version.
  stored() {
    return this.tab.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('dreb-game');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const db = request.result;
        const store = db.transaction('folder').objectStore('folder');
        const files = store.get('files');
        const version = store.get('version');
        store.transaction.oncomplete = () => {
          db.close();
          const bytes = files.result && files.result['Dreb-得点.DAT'];
          resolve({ bytes: bytes ? [...bytes] : null, version: version.result });
        };
      };
    })).then((s) => ({ bytes: s.bytes && Buffer.from(s.bytes), version: s.version }));
  }

  status() {
    return this.tab.$eval('#scorefile-status', (e) => {
      const box = e.getBoundingClientRect();
      return { text: e.textContent, shown: box.width > 0 && box.height > 0 && getComputedStyle(e).visibility !== 'hidden' };
    });
  }
}

const checks = {
  async 'a player\'s page writes no window and no name to the console'(context, url, temp) {
    // The page's own address, as a player opens it.
    const t = await Tab.open(context, url.replace('?windowlog', ''), temp, [], false);
    await t.choose(1);
    await t.waitLog(/^dreb-game: the folder is kept/, 'the file taken in');
    await new Promise((r) => setTimeout(r, 1000)); // the ranking shows
    const told = t.log.filter((l) => /^dreb-game: (window|glyphs|page input box asked)|Save1-/.test(l));
    if (told.length) throw new Error(`written to the console: ${told.join('; ')}`);
    return `${t.log.length} lines in the console, none of a window or a name`;
  },

  async 'a browser that keeps nothing says so on the page, and a save is told as one for the visit'(context, url, temp) {
    const t = await Tab.open(context, url, temp, [() => {
      IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); };
    }]);
    const status = await t.status();
    if (!status.shown || !status.text.startsWith('このブラウザーは、このページにデータの保存を許可していません。'))
      throw new Error(`the page says ${JSON.stringify(status)}`);
    await t.choose(1);
    const told = await t.shown('Dreb Game', 'the game telling the file is kept for the visit only');
    if (!told.includes('読み込んだ記録は使えますが、このブラウザーはこのページにデータの保存を許可していないため、ページを閉じると消えます。'))
      throw new Error(`a file taken in without storage is told: ${told}`);
    await t.key('Enter');
    await t.rankingOf(1);
    return 'the page says so beside its buttons, and the game says a table taken in lasts for the visit';
  },

  async 'a file taken in over a table kept asks first, and No keeps the table'(context, url, temp) {
    const t = await Tab.open(context, url, temp);
    await t.takeIn(1, false); // nothing kept yet: nothing asked
    await t.choose(2);
    await t.answer(2, false);
    await t.waitLog(/^dreb-game: page says: 得点ファイルは読み込みませんでした。/, 'the page telling the file was not taken');
    const kept = await t.stored();
    if (!kept.bytes.equals(table(1))) throw new Error('いいえ changed the table kept');
    await t.choose(2);
    await t.answer(2, true);
    await t.rankingOf(2);
    if (!(await t.stored()).bytes.equals(table(2))) throw new Error('はい did not replace the table kept');
    return 'nothing asked on a first visit; いいえ kept table 1, はい put table 2 in its place';
  },

  async 'a file taken in while a save waits for the lock goes in after that save'(context, url, temp) {
    const t = await Tab.open(context, url, temp);
    await t.takeIn(1, false);
    // Another tab holds the page's lock, as one that saves does.
    const other = await context.newPage();
    await other.goto(url);
    await other.evaluate(() => new Promise((held) => {
      navigator.locks.request('dreb-game-scores', () => { held(); return new Promise((r) => { window.letGo = r; }); });
    }));
    await t.choose(3);
    await t.answer(3, true);
    // The save of table 3 waits; the player takes table 4 meanwhile.
    await new Promise((r) => setTimeout(r, 500));
    await t.choose(4);
    await new Promise((r) => setTimeout(r, 1000));
    await other.evaluate(() => window.letGo());
    // Table 3's save ends and shows its ranking; then table 4 is asked for (over that ranking).
    await t.waitLog(/^dreb-game: window shown: "ランキング表示" list "Save3-/, 'the ranking of table 3');
    await t.answer(4, true);
    for (const deadline = Date.now() + 30000; !((await t.stored()).bytes || Buffer.alloc(0)).equals(table(4));) {
      if (Date.now() > deadline) throw new Error(`table 4 never kept\n${t.log.join('\n')}`);
      await new Promise((r) => setTimeout(r, 100));
    }
    const busy = t.log.find((l) => l.includes('ほかに起動している Dreb Game'));
    if (busy) throw new Error(`a save was told another copy held the file: ${busy}`);
    await other.close();
    return 'table 3 saved once the lock came, table 4 asked for and saved after it; no save waited on its own tab';
  },

  async 'without the page\'s lock, a tab that kept its folder first is not written over unseen'(context, url, temp) {
    const noLocks = () => { Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined }); };
    const a = await Tab.open(context, url, temp, [noLocks]);
    const b = await Tab.open(context, url, temp, [noLocks]);
    await a.takeIn(1, false);
    // Tab a's save goes as far as its keep and waits there, while tab b saves whole.
    await a.tab.evaluate(() => {
      const page = window.drebGame.drebPage;
      const keep = page.keep;
      page.keep = () => {
        page.keep = keep; // this once
        return new Promise((go) => { window.drebGo = go; }).then(keep);
      };
    });
    await a.choose(2);
    await a.answer(2, true);
    await a.tab.waitForFunction(() => window.drebGo, { timeout: 30000 });
    await b.choose(3);
    await b.answer(3, true);
    await b.rankingOf(3);
    const between = await b.stored();
    await a.tab.evaluate(() => window.drebGo());
    await a.waitLog(/^dreb-game: another tab kept the folder first/, 'tab a seeing tab b\'s save');
    await a.rankingOf(2);
    const after = await a.stored();
    if (!between.bytes.equals(table(3)) || !after.bytes.equals(table(2)) || after.version !== between.version + 1)
      throw new Error(`versions ${between.version} -> ${after.version}`);
    return `tab a found version ${between.version} (tab b's), read again and kept version ${after.version}`;
  },

  async 'without AbortSignal.timeout, a save waits for the lock only so long'(context, url, temp) {
    const t = await Tab.open(context, url, temp, [() => { delete AbortSignal.timeout; }]);
    const other = await context.newPage();
    await other.goto(url);
    await other.evaluate(() => new Promise((held) => {
      navigator.locks.request('dreb-game-scores', () => { held(); return new Promise(() => {}); });
    }));
    const began = Date.now();
    await t.choose(1);
    const told = await t.shown('Dreb Game', 'the save given up on the lock', 30000);
    if (!told.includes('ほかに起動している Dreb Game が使用中のまま、応答がありません。'))
      throw new Error(`told: ${told}`);
    await other.close();
    return `told another copy holds the file after ${Date.now() - began} ms`;
  },

  async 'a keep is asked to be on the disk, persistence asked once, the player told once'(context, url, temp) {
    const spies = () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        if (key === 'files') console.log(`dreb-test: the folder put with durability ${this.transaction.durability}`);
        return put.call(this, value, key);
      };
      const persisted = Promise.resolve(false);
      Object.defineProperty(navigator, 'storage', { value: {
        persisted: () => persisted,
        persist: () => { console.log('dreb-test: persist asked'); return Promise.resolve(false); },
      } });
      // What of a file the page reads.
      const arrayBuffer = Blob.prototype.arrayBuffer;
      Blob.prototype.arrayBuffer = function () {
        console.log(`dreb-test: ${this.size} bytes of a file read`);
        return arrayBuffer.call(this);
      };
    };
    const t = await Tab.open(context, url, temp, [spies]);
    await t.takeIn(1, false);
    // Said after the keep, before or after the ranking's lines: looked for from the start.
    t.seen = 0;
    await t.waitLog(/^dreb-game: page says: このブラウザーは、しばらく開かれなかったサイトのデータを自分で消すことがあります。.*インストール.*「得点ファイルを保存…」/,
      'the player told the browser may clear the scores');
    await t.tab.reload();
    await t.waitLog(/^dreb-game: window shown: "Dreb Game for Windows95"/, 'the title screen again');
    // A file past the reader's limit: only its head is read; its tail, as on the desktop, is not the table's.
    const big = Buffer.concat([table(2), Buffer.alloc(2 * 1024 * 1024, 0x20)]);
    await t.choose(2, big);
    await t.answer(2, true);
    await t.rankingOf(2); // shown once the folder is kept
    const durabilities = t.log.filter((l) => l.startsWith('dreb-test: the folder put with durability'));
    const asked = t.log.filter((l) => l === 'dreb-test: persist asked').length;
    const toldAgain = t.log.filter((l) => l.includes('自分で消すことがあります')).length;
    const read = t.log.filter((l) => / bytes of a file read$/.test(l)).map((l) => Number(l.split(' ')[1]));
    if (durabilities.length !== 2 || durabilities.some((l) => !l.endsWith('strict')))
      throw new Error(`the keeps: ${durabilities.join('; ')}`);
    if (asked !== 1 || toldAgain !== 1) throw new Error(`persistence asked ${asked} times, the player told ${toldAgain} times`);
    if (read.length !== 2 || Math.max(...read) > 64 * 1024) throw new Error(`bytes read of the files: ${read}`);
    return `2 keeps "strict", persistence asked once over two visits, told once; ${read[1]} bytes read of a ${big.length}-byte file`;
  },

  async 'a storage that fails while a file is taken in is told as the storage\'s failure'(context, url, temp) {
    const t = await Tab.open(context, url, temp, [() => {
      IDBObjectStore.prototype.put = () => { throw new DOMException('full', 'QuotaExceededError'); };
    }]);
    await t.choose(1);
    const told = await t.shown('Dreb Game', 'the game telling the storage is full');
    if (!told.includes('ブラウザーの保存領域がいっぱいです。')) throw new Error(`told: ${told}`);
    await t.key('Enter');
    await t.waitLog(/^dreb-game: page says: 読み込んだ得点を保存できませんでした。/, 'the page telling the save failed');
    return 'the game\'s box names the full storage, the page\'s line a save that failed, not a file unread';
  },

  async 'a storage that never answers ends the save with a message'(context, url, temp) {
    const t = await Tab.open(context, url, temp);
    // From now on no transaction ever ends.
    await t.tab.evaluate(() => {
      IDBDatabase.prototype.transaction = () => ({
        objectStore: () => ({ get: () => ({}), put: () => ({}) }),
        abort() {},
      });
    });
    const began = Date.now();
    await t.choose(1);
    const told = await t.shown('Dreb Game', 'the save given up on the storage', 60000);
    if (!told.includes('ブラウザーの保存領域が、時間内に応答しませんでした。')) throw new Error(`told: ${told}`);
    return `told after ${Date.now() - began} ms`;
  },

  async 'another tab upgrading the storage is let in, and the save after it is told'(context, url, temp) {
    const t = await Tab.open(context, url, temp);
    await t.takeIn(1, false);
    const other = await context.newPage();
    await other.goto(url);
    const upgrade = await other.evaluate(() => new Promise((resolve) => {
      const request = indexedDB.open('dreb-game', 99);
      request.onblocked = () => resolve('blocked');
      request.onsuccess = () => { request.result.close(); resolve('opened'); };
      request.onerror = () => resolve(request.error.name);
    }));
    if (upgrade !== 'opened') throw new Error(`the upgrade was ${upgrade}`);
    await other.close();
    await t.choose(2);
    await t.answer(2, true);
    const told = await t.shown('Dreb Game', 'the save on a storage of a newer version', 60000);
    if (!/書き込めませんでした。ブラウザーの保存領域/.test(told)) throw new Error(`told: ${told}`);
    return 'the game\'s tab closed its connection for the upgrade; its next save told, not hung';
  },

  async 'a newer build taken over in one tab loads the other tabs of the older build again'(context, url, temp) {
    // A copy of the page, served on its own: the newer build is this one with its licence changed.
    const folder = fs.mkdtempSync(path.join(temp, 'page-'));
    for (const e of fs.readdirSync(pageFolder, { withFileTypes: true }))
      if (e.isFile()) fs.copyFileSync(path.join(pageFolder, e.name), path.join(folder, e.name));
    const server = await serve(folder);
    try {
      const here = `http://127.0.0.1:${server.address().port}/?windowlog`;
      const first = await Tab.open(context, here, temp);
      await first.tab.waitForFunction(() => navigator.serviceWorker.controller
        && navigator.serviceWorker.controller.state === 'activated', { timeout: 60000 });
      // Both tabs now load the build through its worker.
      await first.tab.reload();
      await first.waitLog(/^dreb-game: window shown: "Dreb Game for Windows95"/, 'the first tab again');
      const second = await Tab.open(context, here, temp);
      await second.tab.evaluate(() => { window.drebLoadedBefore = true; });
      for (const name of ['sw.js', 'LICENSE.txt'])
        for (const ext of ['.br', '.gz']) fs.rmSync(path.join(folder, name + ext), { force: true });
      const licence = Buffer.concat([fs.readFileSync(path.join(folder, 'LICENSE.txt')), Buffer.from('\n')]);
      fs.writeFileSync(path.join(folder, 'LICENSE.txt'), licence);
      const sw = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
      const build = JSON.parse(/const BUILD = (.*);/.exec(sw)[1]);
      build.files['LICENSE.txt'] = require('crypto').createHash('sha256').update(licence).digest('hex');
      build.version = `${build.version.slice(0, 12)}next`;
      fs.writeFileSync(path.join(folder, 'sw.js'), sw.replace(/const BUILD = .*;/, () => `const BUILD = ${JSON.stringify(build)};`));
      // In front: a tab behind others draws no frames, and the page looks for a newer build
      // once its title screen has been drawn.
      await first.tab.bringToFront();
      await first.tab.reload();
      await first.waitLog(/^dreb-game: window shown: "Dreb Game for Windows95"/, 'the first tab with a newer build on the host');
      await first.tab.waitForSelector('#update:not([hidden])', { timeout: 60000 }).catch((e) => {
        throw new Error(`${e.message}\n--- console ---\n${first.log.join('\n')}`);
      });
      await first.tab.click('#update button');
      await second.waitLog(/^dreb-game: a newer build took over the page/, 'the second tab seeing the newer build');
      await second.waitLog(/^dreb-game: window shown: "Dreb Game for Windows95"/, 'the second tab loaded again');
      const after = await second.tab.evaluate(async () => ({
        before: Boolean(window.drebLoadedBefore),
        licence: (await (await fetch('LICENSE.txt')).text()).length,
      }));
      if (after.before || after.licence !== licence.length) throw new Error(`the second tab after the takeover: ${JSON.stringify(after)}`);
      return 'the tab that did not choose loaded again, whole, from the newer build';
    } finally {
      server.close();
    }
  },
};

(async () => {
  const server = await serve(path.resolve(pageFolder));
  const url = `http://127.0.0.1:${server.address().port}/?windowlog`;
  const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'dreb-saves-'));
  const browser = await launchChromium(path.join(temp, 'profile'));
  const only = process.env.DREB_SAVES_ONLY;
  let failed = 0;
  let ran = 0;
  try {
    for (const [name, check] of Object.entries(checks)) {
      if (only && !name.includes(only)) continue;
      const context = await browser.createBrowserContext();
      ran++;
      try {
        console.log(`web saves: ${name}: ${await check(context, url, temp)}`);
      } catch (e) {
        failed++;
        console.log(`web saves: ${name}: FAILED: ${e.message}`);
      } finally {
        await context.close();
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(temp, { recursive: true, force: true });
  }
  console.log(failed ? `web saves: ${failed} of ${ran} FAILED` : `web saves: all ${ran} passed`);
  process.exit(failed ? 1 : 0);
})();
