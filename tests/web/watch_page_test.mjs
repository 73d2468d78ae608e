// SPDX-License-Identifier: GPL-3.0-or-later
// A game of the hall watched on the page (/?watch=ID), against a real krablo-hall: the last
// frame, the game's highlighted table, equals krablo-headless's picture of the same session at
// the machine time the page held still at; the player's own score file is left as it was; a
// pause holds the machine's time; a game that cannot be had says so under the picture.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { findChromium } from './browser.mjs';
import { hallProgram as hall, withHallAndBrowser } from './hall_server.mjs';
import { runnerShot } from './runner_shot.mjs';

const root = join(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '../..');
const page = process.env.KRABLO_WEB_PAGE || join(root, 'build-web');
const runner = process.env.KRABLO_HEADLESS || join(hall, '../krablo-headless');
const shots = process.env.KRABLO_WATCH_SHOTS || join(page, 'watch-shots');
const chromium = findChromium();
const skip = !chromium && !process.env.CI ? 'no chromium (Debian: chromium)' : false;

// Two games by the corpus's placer, the second of them ranked second; no score file at the start.
const twoGames = readFileSync(join(root, 'tests/corpus/crush_on.krs'), 'utf8');

const bar = (name) => `document.getElementById('watch')?.dataset.${name}`;
const press = (label) => `[...document.querySelectorAll('#watch button')].find((b) => b.textContent === '${label}').click()`;
const machineMs = async (browser) => parseFloat(await browser.evaluate(bar('machineTime')));

// The canvas's pixels as base64 RGB.
const canvasRgb = `(() => { const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let s = ''; for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
  return { width: c.width, height: c.height, rgb: btoa(s) }; })()`;

// How many pixels of the canvas (as canvasRgb gives it) differ from the runner's picture.
function differingPixels(shown, expected) {
  assert.deepEqual([shown.width, shown.height], [expected.width, expected.height]);
  const rgb = Buffer.from(shown.rgb, 'base64');
  let differing = 0;
  for (let i = 0; i < rgb.length; i += 3) if (rgb.compare(expected.rgb, i, i + 3, i, i + 3) !== 0) ++differing;
  return differing;
}

// The picture is the table with `row` alone on the raised bar: the colour under the row's
// numbers differs from every other row's, and theirs are all one.
function assertRowRaised(picture, row) {
  const under = (i) => { const at = ((19 * i + 43) * picture.width + 190) * 3; return picture.rgb.subarray(at, at + 3).join(); };
  const others = new Set([0, 1, 2, 3, 4, 5, 6, 7].filter((i) => i !== row).map(under));
  assert.equal(others.size, 1, 'the rows not raised are alike');
  assert.ok(!others.has(under(row)), `row ${row + 1} is raised`);
}

// The player's score file as the page keeps it in IndexedDB: its bytes' digest and when it was stored.
const storedScoreFile = `new Promise((resolve, reject) => {
  const open = indexedDB.open('/krablo');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
    const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/krablo/KRABLO.HST');
    get.onerror = () => reject(get.error);
    get.onsuccess = () => { db.close(); resolve(get.result || null); };
  };
}).then((e) => e && crypto.subtle.digest('SHA-256', e.contents).then((d) =>
  [...new Uint8Array(d)].map((b) => b.toString(16).padStart(2, '0')).join('') + ' stored ' + e.timestamp))`;

async function submit(url, recording) {
  const answer = await fetch(new URL('/api/sessions', url), {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ recording, start_hst: null }),
  });
  assert.equal(answer.status, 201, await answer.clone().text());
  return (await answer.json()).games;
}

// A hall serving the page, and a browser; `body` gets both and the games of the two-game session.
function withHall(body) {
  return () => withHallAndBrowser(chromium, page, async (server, browser) =>
    body(server.url, browser, await submit(server.url, twoGames)));
}

test('a watched game ends on its table as the runner replays it, the player\'s scores untouched', { skip, timeout: 180000 },
  withHall(async (url, browser, games) => {
    await browser.send('Page.addScriptToEvaluateOnNewDocument', { source: `window.krabloViolations = [];
      document.addEventListener('securitypolicyviolation', (e) =>
        window.krabloViolations.push(e.effectiveDirective + ' ' + e.blockedURI));` });
    // The player's own game first: the program leaves its score file in the browser's storage.
    await browser.open(url);
    await browser.waitFor(`${storedScoreFile}.then((f) => f !== null)`, 20000, 'the player\'s score file stored');
    const scoresBefore = await browser.evaluate(storedScoreFile);

    const watched = games[1];
    // The hall's board page links the game's row to its watch.
    await browser.send('Page.navigate', { url: `${url}hall` });
    const link = `document.querySelector('a[href="/?watch=${watched.id}"]')`;
    await browser.waitFor(`${link} !== null`, 5000, 'the board\'s link to the game');
    await browser.evaluate(`${link}.click()`);
    await browser.waitFor(`${bar('state')} === 'playing'`, 20000, 'the watch playing');
    await browser.evaluate(press('16x'));
    await browser.evaluate(press('Skip to this game'));
    await browser.waitFor(`${bar('state')} === 'skipping'`, 5000, 'the skip');
    // At 16x the watched game plays for about a second of wall time, and a busy machine may
    // answer the next look only once it is on its table.
    await browser.waitFor(`${bar('state')} !== 'skipping'`, 60000, 'the watched game reached');
    assert.ok(['playing', 'held'].includes(await browser.evaluate(bar('state'))), 'the skip ends in the watched game');
    assert.ok(await machineMs(browser) >= watched.started_ms, 'the skip ends at the watched game');
    assert.equal(await browser.evaluate(bar('speed')), '16');
    // The player's keys and clicks reach nothing: Esc would end the game.
    await browser.press('Escape', 'Escape', 27);
    await browser.click(640, 400);
    await browser.waitFor(`${bar('state')} === 'held'`, 60000, 'the hold on the table');

    const heldAt = await browser.evaluate(bar('heldAt'));
    const shown = await browser.evaluate(canvasRgb);
    const expected = runnerShot(runner, twoGames, heldAt);
    mkdirSync(shots, { recursive: true });
    writeFileSync(join(shots, 'watch-held-page.png'), await browser.screenshot());
    const canvasPng = await browser.evaluate(`document.getElementById('screen').toDataURL('image/png')`);
    writeFileSync(join(shots, 'watch-held-canvas.png'), Buffer.from(canvasPng.split(',')[1], 'base64'));

    assert.equal(differingPixels(shown, expected), 0, `the runner's picture at ${heldAt}`);
    assertRowRaised(expected, watched.rank - 1);

    // Held: no more time passes.
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await browser.evaluate(bar('machineTime')), heldAt);
    assert.equal(await browser.evaluate(`document.querySelector('#watch a').hidden`), false, 'Play yourself offered');
    assert.equal(await browser.evaluate(`document.querySelector('#watch a').getAttribute('href')`), '/');
    assert.equal(await browser.evaluate(storedScoreFile), scoresBefore);
    assert.deepEqual(await browser.evaluate('window.krabloViolations'), []);
  }));

// Paused, the picture is the machine's at the time it stands at: the runner's at that time.
test('a pause holds the watched machine still on the runner\'s picture, and 16x runs sixteen times as fast', { skip, timeout: 60000 },
  withHall(async (url, browser, games) => {
    await browser.open(`${url}?watch=${games[0].id}`);
    await browser.waitFor(`${bar('state')} === 'playing'`, 20000, 'the watch under way');
    await browser.evaluate(press('16x'));
    await browser.waitFor(`parseFloat(${bar('machineTime')}) > 20000`, 20000, 'the first game under way');
    await browser.evaluate(press('Pause'));
    await browser.waitFor(`${bar('state')} === 'paused'`, 5000, 'the pause');
    await new Promise((resolve) => setTimeout(resolve, 200));
    const pausedAt = await browser.evaluate(bar('machineTime'));
    const paused = await browser.evaluate(canvasRgb);
    mkdirSync(shots, { recursive: true });
    writeFileSync(join(shots, 'watch-paused-page.png'), await browser.screenshot());
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.equal(await browser.evaluate(bar('machineTime')), pausedAt);
    assert.deepEqual(await browser.evaluate(canvasRgb), paused);
    assert.equal(differingPixels(paused, runnerShot(runner, twoGames, pausedAt)), 0, `at ${pausedAt}`);

    await browser.evaluate(press('Go on'));
    await browser.waitFor(`${bar('state')} === 'playing'`, 5000, 'going on');
    const from = await machineMs(browser);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const ran = await machineMs(browser) - from;
    assert.ok(ran > 12000 && ran < 18000, `16x ran ${ran} ms of machine time in a second`);
  }));

// The first game's look at the board ends after its ten seconds, unlike the second's, cut short
// by a key; the session goes on past its table.
test('an earlier game of a session that goes on holds on its own table', { skip, timeout: 60000 },
  withHall(async (url, browser, games) => {
    await browser.open(`${url}?watch=${games[0].id}`);
    await browser.waitFor(`${bar('state')} === 'playing'`, 20000, 'the watch under way');
    await browser.evaluate(press('16x'));
    await browser.waitFor(`${bar('state')} === 'held'`, 30000, 'the hold on the table');
    const heldAt = await browser.evaluate(bar('heldAt'));
    assert.ok(parseFloat(heldAt) < games[1].started_ms, `held at ${heldAt}, before the next game`);
    const expected = runnerShot(runner, twoGames, heldAt);
    assert.equal(differingPixels(await browser.evaluate(canvasRgb), expected), 0, `the runner's picture at ${heldAt}`);
    assertRowRaised(expected, games[0].rank - 1);
  }));

// The hall's answers for a session replaced as `rule` says when it is set: `path` (the end of
// the address) failed as a refused connection, or answered with `status`.
async function interceptSessions(browser, rule) {
  await browser.send('Fetch.enable', { patterns: [{ urlPattern: '*/api/sessions/*' }] });
  browser.listeners.push((message) => {
    if (message.method !== 'Fetch.requestPaused') return;
    const { requestId, request } = message.params;
    if (!rule.path || !request.url.endsWith(rule.path)) browser.send('Fetch.continueRequest', { requestId });
    else if (rule.status) browser.send('Fetch.fulfillRequest', { requestId, responseCode: rule.status, body: '' });
    else browser.send('Fetch.failRequest', { requestId, errorReason: 'ConnectionRefused' });
  });
}

test('a watch of a game that cannot be had says so under the picture', { skip, timeout: 60000 },
  withHall(async (url, browser, games) => {
    const id = games[1].id;
    const cases = [
      ['999', 'The hall has no game 999.'],
      ['x1', '“x1” is not the number of a game.'],
      ['0', '“0” is not the number of a game.'],
      [id, 'The hall could not be reached (Failed to fetch).', '/recording'],
      [id, 'The hall could not give the score file of the session (status 500).', '/start.hst', 500],
    ];
    const rule = {};
    await interceptSessions(browser, rule);
    for (const [asked, words, path, status] of cases) {
      Object.assign(rule, { path, status });
      await browser.open(`${url}?watch=${asked}`);
      await browser.waitFor(`${bar('state')} === 'failed'`, 20000, `the failure for ${asked}`);
      assert.equal(await browser.evaluate(`document.getElementById('watch-status').textContent`), words);
      assert.equal(await browser.evaluate('(window.Module || {}).krabloFrames || 0'), 0, 'no game was started');
    }
  }));
