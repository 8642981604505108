// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Debian's chromium, headless, as every browser test and the browser bench start it: GL drawn in
// software (a build machine has no GPU), none of the browser's own background work, and a tab in
// the background kept at full speed (a test drives two tabs at once).
'use strict';
const puppeteer = require('puppeteer-core');

const executablePath = process.env.DREB_CHROMIUM || '/usr/bin/chromium';

function launchChromium(userDataDir) {
  return puppeteer.launch({
    executablePath,
    headless: true,
    userDataDir,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding'],
  });
}

module.exports = { launchChromium };
