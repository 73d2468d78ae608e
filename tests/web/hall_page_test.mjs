// SPDX-License-Identifier: GPL-3.0-or-later
// The web page as the hall serves it, under the hall's Content-Security-Policy: the title is
// drawn, a key starts a game and its sound, and the browser reports no violation of the policy.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { Browser, findChromium, pixel } from './browser.mjs';

const root = join(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '../..');
const page = process.env.KRABLO_WEB_PAGE || join(root, 'build-web');
const hall = process.env.KRABLO_HALL || join(root, 'build/krablo-hall');
const chromium = findChromium();
const skip = !chromium && !process.env.CI ? 'no chromium (Debian: chromium)' : false;

// krablo-hall on a free loopback port, serving `site`; resolves once it says where.
async function startHall(site) {
  const data = mkdtempSync(join(tmpdir(), 'krablo-hall-'));
  const child = spawn(hall, ['--data', data, '--site', site, '--listen', '127.0.0.1:0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let said = '';
    child.stdout.on('data', (chunk) => {
      said += chunk;
      const where = said.match(/serving (http:\/\/\S+)/);
      if (where) resolve(where[1]);
    });
    child.once('exit', (status) => reject(new Error(`krablo-hall ended (${status}): ${said}`)));
  });
  const stop = async () => {
    const ended = new Promise((resolve) => child.once('exit', resolve));
    child.kill('SIGTERM');
    await ended;
    rmSync(data, { recursive: true, force: true });
  };
  return { url, stop };
}

test('the page served by the hall plays under its policy', { skip, timeout: 60000 }, async () => {
  assert.ok(chromium, 'chromium is not installed');
  assert.ok(existsSync(join(page, 'index.html')), `no page in ${page}: run scripts/web first`);
  assert.ok(existsSync(hall), `no ${hall}: build krablo-hall, or name it in KRABLO_HALL`);
  const server = await startHall(page);
  const browser = await Browser.launch(chromium);
  try {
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
  } finally {
    await browser.close();
    await server.stop();
  }
});
