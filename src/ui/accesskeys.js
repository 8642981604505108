// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's access keys (Alt+G, Alt+H, Alt+S in a box…) go by the key pressed, not by the
// character it types, inside the game's module (emscripten's --pre-js) so that every page that
// hosts the game has it.
//
// Qt's browser platform takes the character a key event carries for the key. On a Mac, Option
// with a letter types another character (Option+G "©", Option+H "˙"), and Option with E, U, N
// or I starts an accent ("Dead"), so no access key would ever reach the game there. Such an
// event is sent on to the game as the letter of the key pressed: from the keyboard's layout
// where the browser tells it, else from the key's place (its code). An Alt that types a letter
// already (Windows, Linux, ChromeOS) is left as it is.
//
// Alt pressed and let go alone opens the game's menu bar, as on Windows; Firefox on Windows and
// Linux would open its own menu bar on it unless the page takes the key, so the page does.
(function () {
  if (typeof window === 'undefined' || typeof KeyboardEvent === 'undefined') return;
  const resent = new WeakSet();
  let layout = null;
  if (navigator.keyboard && navigator.keyboard.getLayoutMap)
    navigator.keyboard.getLayoutMap().then((map) => { layout = map; }, () => {});

  // A key the game's own windows receive (Qt's canvas has the keyboard), not one typed into
  // the page's name box or its buttons.
  function forGame(e) {
    return typeof HTMLCanvasElement !== 'undefined' && e.target instanceof HTMLCanvasElement;
  }
  // The letter or digit of the key pressed.
  function letterOf(e) {
    const m = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(e.code);
    if (!m) return null;
    const base = (layout && layout.get(e.code)) || (m[1] || m[2]);
    if (!/^[a-z0-9]$/i.test(base)) return null;
    return e.shiftKey ? base.toUpperCase() : base.toLowerCase();
  }
  function onKey(e) {
    if (resent.has(e) || !forGame(e)) return;
    // (An Alt let go no longer holds Alt down.)
    if (e.key === 'Alt') {
      e.preventDefault();
      return;
    }
    if (!e.altKey || e.ctrlKey || e.metaKey || /^[a-z0-9]$/i.test(e.key)) return;
    const letter = letterOf(e);
    if (!letter) return;
    e.stopImmediatePropagation();
    e.preventDefault();
    const again = new KeyboardEvent(e.type, {
      key: letter, code: e.code, location: e.location, repeat: e.repeat,
      altKey: true, shiftKey: e.shiftKey, bubbles: true, cancelable: true, composed: true,
    });
    resent.add(again);
    e.target.dispatchEvent(again);
  }
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('keyup', onKey, true);
})();
