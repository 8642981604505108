// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs a program built for the browser under node, as CTest's emulator: node-run.js PROGRAM.js
// [ARGS...]. Qt links every program as a module whose main runs when it is instantiated; its
// status becomes node's.
'use strict';
const path = require('path');
const [program, ...args] = process.argv.slice(2);
if (!program) {
  console.error('usage: node-run.js PROGRAM.js [ARGS...]');
  process.exit(2);
}
const create = require(path.resolve(program));
create({
  arguments: args,
  thisProgram: path.basename(program, '.js'),
  quit: (status) => process.exit(status),
}).catch((error) => {
  console.error(`${program}: ${error && error.stack ? error.stack : error}`);
  process.exit(1);
});
