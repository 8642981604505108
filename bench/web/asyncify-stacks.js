// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Put first in a program linked with its functions' names (web.cmake's DREB_WEB_ASYNCIFY_STACKS):
// each distinct stack that Asyncify puts aside, written once to the console as
// "asyncify-stack: NAME | NAME | ..." (innermost first). bench/web/asyncify-only.py gathers
// them from the browser tests' consoles into the list of what Asyncify instruments.
Module.preRun = [].concat(Module.preRun || [], [() => {
  const sleep = Asyncify.handleSleep;
  const seen = new Set();
  Asyncify.handleSleep = function (...args) {
    // Only a stack being put aside; handleSleep also runs while one is brought back.
    if (Asyncify.state === Asyncify.State.Normal) {
      const limit = Error.stackTraceLimit;
      Error.stackTraceLimit = Infinity;
      const stack = new Error().stack;
      Error.stackTraceLimit = limit;
      const frames = [];
      for (const line of stack.split('\n')) {
        // V8: "    at NAME (URL:wasm-function[INDEX]:0xOFFSET)"
        const m = /^\s*at (.*) \(.*:wasm-function\[\d+\]:0x[0-9a-f]+\)$/.exec(line);
        if (m) frames.push(m[1].replace(/^\$/, ''));
      }
      const key = frames.join(' | ');
      if (!seen.has(key)) {
        seen.add(key);
        console.log(`asyncify-stack: ${key}`);
      }
    }
    return sleep.apply(this, args);
  };
}]);
