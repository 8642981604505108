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
const puppeteer = require('puppeteer-core');
const { serve } = require('../../tools/web/serve.js');

const [pageFolder, reloadsArg] = process.argv.slice(2);
if (!pageFolder) {
  console.error('usage: node reloads.js PAGE_FOLDER [RELOADS]');
  process.exit(2);
}
const reloads = Number(reloadsArg || 20);
const chromium = process.env.DREB_CHROMIUM || '/usr/bin/chromium';

// Table `k` as the game writes it: code page 932 with CR LF, every name marked with k.
function table(k) {
  const lines = [Buffer.from('447265622047616d652093be935f8b4c985e837483408343838b', 'hex')]; // Dreb Game 得点記録ファイル
  for (const level of [1, 2, 3]) {
    lines.push(Buffer.concat([Buffer.from('8375838d8362834e', 'hex'), Buffer.from(String(level))])); // ブロックN
    for (let rank = 1; rank <= 5; rank++) {
      lines.push(Buffer.from(`Reload${k}-${level}-${rank}`));
      lines.push(Buffer.from(` ${1000 * k - rank} `));
    }
  }
  return Buffer.concat(lines.map((l) => Buffer.concat([l, Buffer.from('\r\n')])));
}

(async () => {
  const server = await serve(path.resolve(pageFolder));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'dreb-reloads-'));
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: path.join(temp, 'profile'),
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  let log = [];
  let failed = null;
  try {
    let tab = null;
    let began = 0;
    const stamps = {}; // when each of the page's lines came, from the file's choosing
    const waitLog = async (pattern, what, timeoutMs = 60000) => {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        const line = log.find((l) => pattern.test(l));
        if (line) return line;
        const error = log.find((l) => /PAGE ERROR|RuntimeError|Aborted/.test(l));
        if (error || Date.now() > deadline)
          throw new Error(`${what}: ${error || `not seen in ${timeoutMs} ms`}\n--- console ---\n${log.join('\n')}`);
        await new Promise((r) => setTimeout(r, 20));
      }
    };
    // A new tab on the game, and the score file it found.
    const open = async (what) => {
      log = [];
      tab = await browser.newPage();
      tab.on('console', (m) => {
        log.push(m.text());
        if (/keeping the folder|the folder is kept/.test(m.text())) stamps[m.text()] = Date.now() - began;
      });
      tab.on('pageerror', (e) => log.push(`PAGE ERROR: ${e.message}`));
      await tab.goto(url);
      await waitLog(/^dreb-game: window shown: "Dreb Game for Windows95"/, what);
      tab.crasher = await tab.target().createCDPSession();
      const found = await tab.evaluate(() => {
        try { return [...window.drebGame.FS.readFile('/dreb-game/Dreb-得点.DAT')]; } catch { return null; }
      });
      return found ? Buffer.from(found) : null;
    };
    const takeIn = async (k) => {
      const file = path.join(temp, `table${k}.DAT`);
      fs.writeFileSync(file, table(k));
      const [chooser] = await Promise.all([tab.waitForFileChooser(), tab.click('#import-scores')]);
      for (const key of Object.keys(stamps)) delete stamps[key];
      began = Date.now();
      await chooser.accept([file]);
    };

    // When the browser's storage writes the folder here, from the file chosen.
    await open('the first visit');
    await takeIn(0);
    await waitLog(/^dreb-game: the folder is kept/, 'the first file taken in');
    const keeping = stamps['dreb-game: keeping the folder'];
    const kept = stamps['dreb-game: the folder is kept'];
    let before = table(0);
    const landed = { old: 0, new: 0, whileKeeping: 0 };
    for (let k = 1; k <= reloads; k++) {
      if (process.env.DREB_DEBUG) console.error(`end ${k}`);
      await takeIn(k);
      const at = k % 2 ? keeping - 5 + Math.random() * (kept - keeping + 10) : Math.random() * (kept + 100);
      await new Promise((r) => setTimeout(r, Math.max(0, at - (Date.now() - began))));
      await tab.crasher.send('Page.crash').catch(() => {});
      if (stamps['dreb-game: keeping the folder'] !== undefined && stamps['dreb-game: the folder is kept'] === undefined)
        landed.whileKeeping++;
      await tab.close().catch(() => {});
      const bytes = await open(`the tab after end ${k}`);
      if (bytes && bytes.equals(before)) {
        landed.old++;
      } else if (bytes && bytes.equals(table(k))) {
        landed.new++;
        before = bytes;
      } else {
        throw new Error(`end ${k}: the game found neither the table kept before nor the new one: ${
          bytes ? bytes.toString('latin1') : 'no file'}`);
      }
    }
    console.log(`web reloads: ${reloads} tabs ended during saves (the storage wrote from ${keeping} to ${kept} ms `
      + `after the file was chosen; ${landed.whileKeeping} ended in that span): ${landed.old} left the table `
      + `before, ${landed.new} the new one; never a mix`);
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
