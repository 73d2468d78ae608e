// SPDX-License-Identifier: GPL-3.0-or-later
// A real krablo-hall for the page's tests: on a free loopback port, with a data folder of its
// own that goes with it.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve as absolute } from 'node:path';

import { Browser } from './browser.mjs';

const root = join(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '../..');
// Absolute, so that a test may start the runner beside it from a folder of its own.
export const hallProgram = absolute(process.env.KRABLO_HALL || join(root, 'build/krablo-hall'));

// krablo-hall serving `site`, with the options `more`; resolves once it says where.
export async function startHall(site, more = []) {
  const data = mkdtempSync(join(tmpdir(), 'krablo-hall-'));
  const child = spawn(hallProgram, ['--data', data, '--site', site, '--listen', '127.0.0.1:0', ...more],
    { stdio: ['ignore', 'pipe', 'inherit'] });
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

// `body(hall, browser)` with a hall serving the page in `site` (with the options `more`) and a
// browser, both closed whatever happens.
export async function withHallAndBrowser(chromium, site, body, more = []) {
  assert.ok(chromium, 'chromium is not installed');
  assert.ok(existsSync(join(site, 'index.html')), `no page in ${site}: run scripts/web first`);
  assert.ok(existsSync(hallProgram), `no ${hallProgram}: build krablo-hall, or name it in KRABLO_HALL`);
  const hall = await startHall(site, more);
  const browser = await Browser.launch(chromium);
  try {
    await body(hall, browser);
  } finally {
    await browser.close();
    await hall.stop();
  }
}
