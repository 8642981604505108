// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's half of src/ui/page.h, inside the game's module (emscripten's --pre-js): the
// browser's storage that keeps the game's folder, the lock the game's tabs share, the input box
// the page draws, and the score file carried to and from the disk.
//
// The folder is kept as one record of IndexedDB holding every file in it, beside its version: a
// save writes both whole in one transaction, so a tab closed at any moment leaves the browser the
// old folder or the new one, never a mix. The version lets a tab see that another kept its folder
// since this one loaded it, where no lock orders their saves.

const drebFolder = '/dreb-game';
const drebScoreFile = 'Dreb-得点.DAT';
let drebStorage = 'kept'; // 'off' once the browser has refused the page any storage
let drebVersion = 0; // the version of the folder as this tab last loaded or kept it
// Past it, a job of the storage fails as a full disk would fail a save on the desktop: a tab
// holding the database in an old version, or a browser that never answers, never hangs the game.
const drebJobLimitMs = 15000;

function drebSay(line) { console.log('dreb-game: ' + line); }

// The line for the player on the page, beside the score file's buttons: made as soon as there
// is something to say, before the game has started if need be.
function drebStatusLine() {
  if (typeof document === 'undefined') return null;
  let line = document.getElementById('scorefile-status');
  const tools = document.getElementById('scorefile-tools');
  if (!line && tools) {
    line = document.createElement('span');
    line.id = 'scorefile-status';
    line.setAttribute('role', 'status');
    tools.append(line);
  }
  return line;
}

function drebTell(text) {
  const line = drebStatusLine();
  if (line) line.textContent = text;
  drebSay('page says: ' + text);
}

// A job that fails with a TimeoutError once `ms` have passed; `abort` (set by the job once it has
// something to abort) undoes what it started.
function drebWithin(ms, job) {
  return new Promise((resolve, reject) => {
    let abort = null;
    const timer = setTimeout(() => {
      if (abort) abort();
      reject(new DOMException('the browser\'s storage did not answer in time', 'TimeoutError'));
    }, ms);
    job((undo) => { abort = undo; }).then(
      (value) => { clearTimeout(timer); resolve(value); },
      (error) => { clearTimeout(timer); reject(error); });
  });
}

let drebDatabaseOpened = null;
function drebDatabase() {
  if (drebDatabaseOpened) return drebDatabaseOpened;
  const opening = new Promise((resolve, reject) => {
    const request = indexedDB.open('dreb-game', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('folder');
    request.onsuccess = () => {
      const db = request.result;
      // One that came too late for its job (see drebForget) is not kept open.
      if (drebDatabaseOpened !== opening) { db.close(); return; }
      // A newer version of the page in another tab needs the database: this connection steps
      // aside, and the next job opens it again. The same when the browser closes it (the site's
      // data cleared).
      db.onversionchange = () => { db.close(); drebForget(opening); };
      db.onclose = () => drebForget(opening);
      resolve(db);
    };
    request.onerror = () => reject(request.error);
    // Another tab holds the database in an older version and does not let go: told, and the
    // job's time limit ends the wait.
    request.onblocked = () => drebSay('the storage waits for another tab of the game to close it');
  });
  drebDatabaseOpened = opening;
  opening.catch(() => drebForget(opening));
  return opening;
}
function drebForget(opening) {
  if (drebDatabaseOpened === opening) drebDatabaseOpened = null;
}

// One transaction on the folder's store, within the time limit; settles once it has committed
// (with what `work` made of it) or failed. A connection found closed is opened again once.
function drebTransaction(mode, work, options) {
  drebTransactions++;
  return drebWithin(drebJobLimitMs, (onTimeout) => {
    const attempt = (again) => drebDatabase().then((db) => new Promise((resolve, reject) => {
      let transaction;
      try {
        transaction = db.transaction('folder', mode, options);
      } catch (error) {
        if (again && error && error.name === 'InvalidStateError') {
          drebForget(drebDatabaseOpened);
          resolve(attempt(false));
          return;
        }
        throw error;
      }
      // A failure inside the work (a write the storage refuses) is the job's answer, not the
      // abort it leads to.
      let failure = null;
      const fail = (error) => {
        failure = failure || error;
        try { transaction.abort(); } catch (e) { /* already over */ }
      };
      onTimeout(() => fail(new DOMException('the browser\'s storage did not answer in time', 'TimeoutError')));
      transaction.oncomplete = () => resolve(result());
      transaction.onabort = () => reject(failure || transaction.error || new DOMException('aborted', 'AbortError'));
      const result = work(transaction.objectStore('folder'), fail);
    }));
    return attempt(true).catch((error) => {
      if (error && error.name === 'TimeoutError') drebForget(drebDatabaseOpened);
      throw error;
    });
  }).finally(() => { drebTransactions--; });
}

// What a request read, once its transaction is over.
function drebRead(store, key) {
  const request = store.get(key);
  return () => request.result;
}

function drebFiles() {
  const files = {};
  for (const name of FS.readdir(drebFolder)) {
    const path = drebFolder + '/' + name;
    if (name !== '.' && name !== '..' && FS.isFile(FS.stat(path).mode)) files[name] = FS.readFile(path);
  }
  return files;
}

function drebPutFiles(files) {
  for (const name of FS.readdir(drebFolder)) {
    const path = drebFolder + '/' + name;
    if (name !== '.' && name !== '..' && FS.isFile(FS.stat(path).mode) && !(name in files)) FS.unlink(path);
  }
  for (const name of Object.keys(files)) FS.writeFile(drebFolder + '/' + name, files[name]);
}

function drebLoad() {
  if (drebStorage === 'off') return Promise.resolve('off');
  return drebTransaction('readonly', (store) => {
    const files = drebRead(store, 'files');
    const version = drebRead(store, 'version');
    return () => ({ files: files(), version: version() || 0 });
  }).then(({ files, version }) => {
    if (files) drebPutFiles(files);
    drebVersion = version;
    return '';
  });
}

// Kept only when the browser holds the version this tab loaded last: otherwise another tab kept
// its folder since, and this tab's save must be made again on that folder ("stale"). Read,
// compared and written in one transaction, which no other tab's can come between. "strict":
// complete only once the browser has it on the disk.
function drebKeep() {
  if (drebStorage === 'off') return Promise.resolve('off');
  drebSay('keeping the folder');
  const files = drebFiles();
  let next = null;
  return drebTransaction('readwrite', (store, fail) => {
    const version = store.get('version');
    version.onsuccess = () => {
      const now = version.result || 0;
      if (now !== drebVersion) return;
      try {
        store.put(files, 'files');
        store.put(now + 1, 'version');
        next = now + 1;
      } catch (error) {
        fail(error);
      }
    };
    return () => next;
  }, { durability: 'strict' }).then((kept) => {
    if (kept === null) {
      drebSay('another tab kept the folder first');
      return 'stale';
    }
    drebVersion = kept;
    drebSay('the folder is kept');
    drebAskToKeep();
    return '';
  });
}

// A flag beside the folder, gone with it when the site's data is cleared.
function drebFlag(name, set) {
  return drebTransaction(set ? 'readwrite' : 'readonly', (store) => {
    if (set) store.put(true, name);
    const value = set ? null : drebRead(store, name);
    return () => (set ? true : Boolean(value()));
  });
}

// Once scores are kept: the browser asked to keep them even when its disk runs short (asked
// once: a browser may ask the player each time), and the player told once where the browser may
// still clear them on its own.
let drebAsked = false;
async function drebAskToKeep() {
  if (drebAsked) return;
  drebAsked = true;
  try {
    const storage = navigator.storage;
    let lasting = Boolean(storage && storage.persisted && await storage.persisted());
    if (!lasting && storage && storage.persist && !await drebFlag('asked-to-persist')) {
      await drebFlag('asked-to-persist', true);
      lasting = await storage.persist();
    }
    drebSay(lasting ? 'the browser keeps the scores for good' : 'the browser may clear the scores on its own');
    if (!lasting && !await drebFlag('told-may-clear')) {
      await drebFlag('told-may-clear', true);
      drebTell('このブラウザーは、しばらく開かれなかったサイトのデータを自分で消すことがあります。'
        + '得点を確実に残すには、このページをアプリとしてインストールする（ホーム画面に追加する）か、'
        + '「得点ファイルを保存…」で得点ファイルを保存してください。');
    }
  } catch (error) {
    drebSay('could not ask the browser to keep the scores: ' + ((error && error.name) || error));
  }
}

// The folder as the browser keeps it, before the game starts.
Module.preRun = [].concat(Module.preRun || [], () => {
  FS.mkdir(drebFolder);
  addRunDependency('dreb-folder');
  let loaded;
  try {
    loaded = drebLoad();
  } catch (error) {
    loaded = Promise.reject(error);
  }
  loaded.catch((error) => {
    drebStorage = 'off';
    drebSay('the browser keeps no storage for the page: ' + ((error && error.name) || error));
    drebTell(error && error.name === 'TimeoutError'
      ? 'ブラウザーの保存領域が応答しません。得点はこのページを閉じるまでのあいだだけ残ります。'
      : 'このブラウザーは、このページにデータの保存を許可していません。得点はこのページを閉じるまでのあいだだけ残ります。');
  }).finally(() => removeRunDependency('dreb-folder'));
});

let drebRelease = null;
let drebTransactions = 0; // the storage's transactions under way in this tab

// A newer build's worker took over the page (the player chose it in this tab or another): a page
// that loaded this build's files through the old worker loads again, whole, from the new one, so
// that its program never fetches a file of the other build. Not in the middle of a save: once
// the tab holds no lock and writes nothing.
if (typeof navigator !== 'undefined' && navigator.serviceWorker && navigator.serviceWorker.controller) {
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    drebSay('a newer build took over the page: loading it again');
    const reload = () => {
      if (drebRelease || drebTransactions > 0) setTimeout(reload, 100);
      else location.reload();
    };
    reload();
  });
}

// The page's lock, or a wait that ends at `ms` where the browser has none to time out itself.
function drebLockSignal(ms) {
  if (typeof AbortSignal.timeout === 'function') return { signal: AbortSignal.timeout(ms), done: () => {} };
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), ms);
  return { signal: controller.signal, done: () => clearTimeout(timer) };
}

// Each job takes its argument as text and answers (or fails) later.
Module.drebPage = {
  // "locked" with the lock held until unlock; "busy" when another tab held it all the while;
  // "none" in a browser without the lock (the version of the folder then keeps a save from
  // undoing another's).
  lock: (waitMs) => {
    if (!navigator.locks || typeof AbortController !== 'function') return 'none';
    const wait = drebLockSignal(Number(waitMs));
    return new Promise((resolve) => {
      navigator.locks.request('dreb-game-scores', { signal: wait.signal },
        () => new Promise((release) => { wait.done(); drebRelease = release; resolve('locked'); }))
        .catch((error) => {
          wait.done();
          resolve(error && (error.name === 'TimeoutError' || error.name === 'AbortError') ? 'busy' : 'none');
        });
    });
  },
  unlock: () => {
    if (drebRelease) drebRelease();
    drebRelease = null;
  },
  load: drebLoad,
  keep: drebKeep,
  inputBox: (argument) => drebInputBox(JSON.parse(argument)),
  scoresTakenResult: (result) => drebTell({
    ok: drebStorage === 'off' ? '得点ファイルを読み込みました。このページを閉じるまでのあいだだけ残ります。' : '得点ファイルを読み込みました。',
    refused: '得点ファイルを読み込めませんでした。保存されている得点はそのままです。',
    declined: '得点ファイルは読み込みませんでした。保存されている得点はそのままです。',
    failed: '読み込んだ得点を保存できませんでした。保存されている得点はそのままです。',
  }[result] || result),
};

// A box of the page's own for typing a name: the game's Qt windows in the browser cannot take
// text from the system's input method, which a name in kanji needs. Modal: the game waits.
function drebInputBox({ title, prompt }) {
  return new Promise((resolve) => {
    const returnFocus = document.activeElement;
    const dialog = document.createElement('dialog');
    dialog.className = 'dreb-input-box';
    dialog.innerHTML = '<form method="dialog"><div class="dreb-title"></div><div class="dreb-body">'
      + '<label class="dreb-prompt"></label><div class="dreb-buttons">'
      + '<button value="ok" class="dreb-ok">OK</button><button value="cancel" type="submit" formnovalidate>キャンセル</button>'
      + '</div><input type="text" maxlength="32767" autocomplete="off" spellcheck="false"></div></form>';
    const input = dialog.querySelector('input');
    const label = dialog.querySelector('.dreb-prompt');
    dialog.querySelector('.dreb-title').textContent = title;
    label.textContent = prompt.replace(/\r\n/g, '\n');
    input.id = 'dreb-input-box-text';
    label.htmlFor = input.id;
    dialog.setAttribute('aria-label', title);
    // Enter in the text is OK, as in the system's box: the form's first button.
    dialog.addEventListener('close', () => {
      const accepted = dialog.returnValue === 'ok';
      dialog.remove();
      drebSay(`page input box closed: "${title}" (${accepted ? 'OK' : 'cancelled'})`);
      if (returnFocus && returnFocus.focus) returnFocus.focus();
      resolve(JSON.stringify({ ok: accepted, text: accepted ? input.value : '' }));
    });
    document.body.append(dialog);
    dialog.showModal();
    input.focus();
    drebSay(`page input box shown: "${title}": "${prompt.replace(/\r?\n/g, '\\n')}"`);
  });
}

// The style of the box, once: a window of the game's own era.
(() => {
  if (typeof document === 'undefined') return;
  const style = document.createElement('style');
  style.textContent = `
.dreb-input-box { padding: 0; border: 2px outset #dfdfdf; background: #c0c0c0; color: #000;
  font: 12px "IPAPGothic", "IPA Pゴシック", sans-serif; min-width: 360px; }
.dreb-input-box::backdrop { background: transparent; }
.dreb-input-box .dreb-title { background: #000080; color: #fff; font-weight: bold; padding: 2px 4px; }
.dreb-input-box .dreb-body { display: grid; grid-template-columns: 1fr auto; gap: 8px; padding: 10px; }
.dreb-input-box .dreb-prompt { white-space: pre-line; }
.dreb-input-box .dreb-buttons { display: flex; flex-direction: column; gap: 6px; }
.dreb-input-box button { min-width: 75px; padding: 3px; background: #c0c0c0; border: 2px outset #dfdfdf; font: inherit; }
.dreb-input-box input { grid-column: 1 / span 2; font: 14px sans-serif; padding: 2px; border: 2px inset #dfdfdf; }
`;
  document.head.append(style);
})();

// The keyboard back to the game's windows once the page's buttons have done their part.
function drebFocusGame() {
  const canvas = document.querySelector('#screen canvas');
  if (canvas) canvas.focus();
}

// The score file to and from the disk, by the buttons in the page's #scorefile-tools.
function drebScoreFileTools() {
  const tools = document.getElementById('scorefile-tools');
  if (!tools || tools.dataset.ready) return;
  tools.dataset.ready = '1';
  const status = drebStatusLine();
  const buttons = document.createElement('template');
  buttons.innerHTML = '<button type="button" id="import-scores">得点ファイルを読み込む…</button>'
    + '<button type="button" id="export-scores">得点ファイルを保存…</button>'
    + '<input type="file" id="import-file" hidden>';
  tools.insertBefore(buttons.content, status);
  const picker = tools.querySelector('#import-file');
  tools.querySelector('#import-scores').addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => {
    const file = picker.files[0];
    picker.value = '';
    if (!file) return;
    // The game's window shows the ranking next: the keyboard goes back to it.
    drebFocusGame();
    // No more than the game's reader reads of a score file: a large file chosen by mistake is
    // never read whole into the page.
    const limit = Module._dreb_page_scores_taken_limit();
    file.slice(0, limit).arrayBuffer().then((bytes) => {
      FS.writeFile('/tmp/dreb-game-taken', new Uint8Array(bytes));
      Module.drebAnswers = Module.drebAnswers || {};
      Module.drebAnswers[-1] = file.name;
      Module._dreb_page_scores_taken();
    }, () => drebTell('ファイルを読み込めませんでした。'));
  });
  tools.querySelector('#export-scores').addEventListener('click', () => {
    drebExport();
    drebFocusGame();
  });
}

// The file as the browser keeps it (what every tab saved), byte for byte: read once no tab is
// saving, under the page's lock shared.
function drebExport() {
  const read = () => drebTransaction('readonly', (store) => drebRead(store, 'files')).then((files) => files || {});
  const kept = drebStorage === 'off' ? Promise.resolve(drebFiles())
    : navigator.locks ? navigator.locks.request('dreb-game-scores', { mode: 'shared' }, read)
      : read();
  kept.then((files) => {
    const bytes = files[drebScoreFile];
    if (!bytes) {
      drebTell('まだ得点の記録がありません。');
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = drebScoreFile;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    drebTell('得点ファイルを保存しました。');
  }, (error) => drebTell('得点ファイルを取り出せませんでした: ' + ((error && error.name) || error)));
}

Module.postRun = [].concat(Module.postRun || [], () => {
  if (typeof document !== 'undefined') drebScoreFileTools();
});
