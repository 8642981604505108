// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's half of the fonts (src/ui/fonts_wasm.cpp), inside the game's module (emscripten's
// --pre-js, after page.js): the whole IPA PGothic, fetched when the game asks for it (text of
// the player's with a character the packed fonts lack) and written where the game takes it in.
// The service worker keeps it with the page's other files, for playing offline.
Module.drebPage.wholeFont = async () => {
  const response = await fetch('ipagp.ttf', { credentials: 'same-origin' });
  if (!response.ok) throw new Error(`ipagp.ttf: ${response.status}`);
  const font = new Uint8Array(await response.arrayBuffer());
  FS.mkdirTree('/fonts/whole');
  FS.writeFile('/fonts/whole/ipagp.ttf', font);
  return 'ipagp.ttf';
};
