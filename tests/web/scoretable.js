// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Score table `k` as the game writes it (code page 932 with CR LF), every name marked with
// `mark` and k, for the browser tests that take score files in.
'use strict';

function table(k, mark) {
  const lines = [Buffer.from('447265622047616d652093be935f8b4c985e837483408343838b', 'hex')]; // Dreb Game 得点記録ファイル
  for (const level of [1, 2, 3]) {
    lines.push(Buffer.concat([Buffer.from('8375838d8362834e', 'hex'), Buffer.from(String(level))])); // ブロックN
    for (let rank = 1; rank <= 5; rank++) {
      lines.push(Buffer.from(`${mark}${k}-${level}-${rank}`));
      lines.push(Buffer.from(` ${1000 * (k + 1) - rank} `));
    }
  }
  return Buffer.concat(lines.map((l) => Buffer.concat([l, Buffer.from('\r\n')])));
}

module.exports = { table };
