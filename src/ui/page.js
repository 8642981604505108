// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's half of src/ui/page.h, inside the game's module (emscripten's --pre-js): the
// browser's storage that keeps the game's folder, the lock the game's tabs share, the input box
// the page draws, and the score file carried to and from the disk.
//
// The folder is kept as one record of IndexedDB holding every file in it: a save writes the
// record whole in one transaction, so a tab closed at any moment leaves the browser the old
// folder or the new one, never a mix.

const drebFolder = '/dreb-game';
const drebScoreFile = 'Dreb-得点.DAT';
let drebStorage = 'kept'; // 'off' once the browser has refused the page any storage

function drebSay(line) { console.log('dreb-game: ' + line); }

// A line for the player on the page, beside the game (the page's #scorefile-tools).
function drebTell(text) {
  const line = document.getElementById('scorefile-status');
  if (line) line.textContent = text;
  drebSay('page says: ' + text);
}

let drebDatabaseOpened = null;
function drebDatabase() {
  drebDatabaseOpened = drebDatabaseOpened || new Promise((resolve, reject) => {
    const request = indexedDB.open('dreb-game', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('folder');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  return drebDatabaseOpened;
}

// One transaction on the folder's store; settles once it has committed or failed.
function drebTransaction(mode, work) {
  return drebDatabase().then((db) => new Promise((resolve, reject) => {
    const transaction = db.transaction('folder', mode);
    let result;
    transaction.oncomplete = () => resolve(result);
    transaction.onabort = () => reject(transaction.error || new DOMException('aborted', 'AbortError'));
    const request = work(transaction.objectStore('folder'));
    request.onsuccess = () => { result = request.result; };
  }));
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
  return drebTransaction('readonly', (store) => store.get('files')).then((files) => {
    if (files) drebPutFiles(files);
    return '';
  });
}

function drebKeep() {
  if (drebStorage === 'off') return Promise.resolve('off');
  drebSay('keeping the folder');
  return drebTransaction('readwrite', (store) => store.put(drebFiles(), 'files')).then(() => {
    drebSay('the folder is kept');
    return '';
  });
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
    drebTell('このブラウザーは、このページにデータの保存を許可していません。得点はこのページを閉じるまでのあいだだけ残ります。');
  }).finally(() => removeRunDependency('dreb-folder'));
  // Asked once: a browser may then keep the scores even when its disk runs short.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
});

let drebRelease = null;

// Each job takes its argument as text and answers (or fails) later.
Module.drebPage = {
  // "locked" with the lock held until unlock; "busy" when another tab held it all the while;
  // "none" in a browser without the lock.
  lock: (waitMs) => {
    if (!navigator.locks || typeof AbortSignal.timeout !== 'function') return 'none';
    return new Promise((resolve) => {
      navigator.locks.request('dreb-game-scores', { signal: AbortSignal.timeout(Number(waitMs)) },
        () => new Promise((release) => { drebRelease = release; resolve('locked'); }))
        .catch((error) => resolve(error && (error.name === 'TimeoutError' || error.name === 'AbortError')
          ? 'busy' : 'none'));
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
    ok: '得点ファイルを読み込みました。',
    refused: '得点ファイルを読み込めませんでした。保存されている得点はそのままです。',
    failed: '得点ファイルを保存できませんでした。保存されている得点はそのままです。',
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
  tools.innerHTML = '<button type="button" id="import-scores">得点ファイルを読み込む…</button>'
    + '<button type="button" id="export-scores">得点ファイルを保存…</button>'
    + '<input type="file" id="import-file" hidden><span id="scorefile-status" role="status"></span>';
  const picker = tools.querySelector('#import-file');
  tools.querySelector('#import-scores').addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => {
    const file = picker.files[0];
    picker.value = '';
    if (!file) return;
    // The game's window shows the ranking next: the keyboard goes back to it.
    drebFocusGame();
    file.arrayBuffer().then((bytes) => {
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

// The file as the browser keeps it (what every tab saved), byte for byte.
function drebExport() {
  const kept = drebStorage === 'off'
    ? Promise.resolve(drebFiles())
    : drebTransaction('readonly', (store) => store.get('files')).then((files) => files || {});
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
