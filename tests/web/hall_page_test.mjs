// SPDX-License-Identifier: GPL-3.0-or-later
// The web page as the hall serves it, under the hall's Content-Security-Policy: the title is
// drawn, a key starts a game and its sound, and the browser reports no violation of the policy.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';

import { findChromium, pixel } from './browser.mjs';
import { withHallAndBrowser } from './hall_server.mjs';

const root = join(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '../..');
const page = process.env.KRABLO_WEB_PAGE || join(root, 'build-web');
const chromium = findChromium();
const skip = !chromium && !process.env.CI ? 'no chromium (Debian: chromium)' : false;

test('the page served by the hall plays under its policy', { skip, timeout: 60000 }, () =>
  withHallAndBrowser(chromium, page, async (server, browser) => {
    // Every violation the page meets, as the page itself hears of it.
    await browser.send('Page.addScriptToEvaluateOnNewDocument', { source: `window.krabloViolations = [];
      document.addEventListener('securitypolicyviolation', (e) =>
        window.krabloViolations.push(e.effectiveDirective + ' ' + e.blockedURI));` });
    await browser.open(server.url);
    await browser.waitFor('(window.Module || {}).krabloFrames > 0', 20000, 'the first frame');
    await browser.waitFor(`${pixel(60, 60)} === '170,170,170'`, 5000, 'the title frame\'s grey face');

    // The first key starts the sound's audio thread, loaded as a script of its own.
    await browser.press('Enter', 'Enter', 13, '\r');
    await browser.waitFor(`${pixel(114, 100)} === '85,85,85' && ${pixel(160, 100)} === '0,0,0'`, 5000,
      'the play screen after Enter');
    await browser.waitFor('(Module.krablo.audio || {}).node != null', 5000, 'the sound\'s audio thread');
    assert.deepEqual(await browser.evaluate('window.krabloViolations'), []);
  }));
