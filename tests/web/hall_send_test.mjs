// SPDX-License-Identifier: GPL-3.0-or-later
// The page sends its games to the hall of fame: served by a real krablo-hall, each game over
// offers a button under the picture whose click sends the run, and the page says the rank the
// hall's own replay gave the game, which is then on the board and the hall's page, or why the
// hall took none. A page on a plain file server never offers it, and the day's game deals every
// load of a day the same pieces and counts on that day's board.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { Browser, findChromium, pixel, serve } from './browser.mjs';
import { startHall, withHallAndBrowser } from './hall_server.mjs';

const page = process.env.KRABLO_WEB_PAGE || join(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '../../build-web');
const shots = process.env.KRABLO_WEB_SHOTS || join(tmpdir(), 'krablo-web-shots');
const chromium = findChromium();
const skip = !chromium && !process.env.CI ? 'no chromium (Debian: chromium)' : false;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const titleShown = `${pixel(60, 60)} === '170,170,170'`;
const playShown = `${pixel(114, 100)} === '85,85,85' && ${pixel(160, 100)} === '0,0,0'`;
const gameOver = 'KrabloHall.game !== null';
const sendShown = "!document.getElementById('send').hidden && !document.getElementById('hall').hidden";
const hallText = "document.getElementById('hall-text').textContent";
const seedLine = "Module.FS.readFile('/session.script', {encoding: 'utf8'}).split('\\n')[0]";

function ready() {
  assert.ok(chromium, 'chromium is not installed');
  assert.ok(existsSync(join(page, 'index.html')), `no page in ${page}: run scripts/web first`);
}

async function openPage(browser, url) {
  await browser.open(url);
  await browser.waitFor('(window.Module || {}).krabloFrames > 0', 20000, 'the first frame');
  await browser.waitFor(titleShown, 5000, 'the title frame');
}

// From the title: the name typed, a game started, and every piece dropped where it comes in
// until the well is full; resolves at the game's end, as the page hears of it, to its score.
async function playToTheTop(browser, name) {
  for (const letter of name) await browser.press(`Key${letter.toUpperCase()}`, letter, letter.toUpperCase().charCodeAt(0), letter);
  await browser.press('Enter', 'Enter', 13, '\r');
  await browser.waitFor(playShown, 5000, 'the play screen after Enter');
  // The pointer crosses the picture: its moves are in the recording the hall replays.
  for (const [x, y] of [[200, 300], [640, 480], [900, 700]]) {
    await browser.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
  }
  const down = { code: 'ArrowDown', key: 'ArrowDown', windowsVirtualKeyCode: 40 };
  await browser.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...down });
  await browser.waitFor(gameOver, 60000, 'the game\'s end with Down held');
  await browser.send('Input.dispatchKeyEvent', { type: 'keyUp', ...down });
  return browser.evaluate('KrabloHall.game.score');
}

// After a game's end: past the look and the table, back to the title.
async function backToTitle(browser) {
  await sleep(3000);
  await browser.press('Space', ' ', 32, ' ');
  await sleep(2000);
  await browser.press('Space', ' ', 32, ' ');
  await browser.waitFor(titleShown, 15000, 'the title after the table');
}

// The centre of an element of the page, in CSS pixels, and the picture's bottom edge.
const placeOf = (id) => `(() => { const b = document.getElementById('${id}').getBoundingClientRect();
  return {x: b.x + b.width / 2, y: b.y + b.height / 2, top: b.top, bottom: b.bottom,
          pictureBottom: document.getElementById('screen').getBoundingClientRect().bottom}; })()`;

// The time from each click of the button to the verdict shown, as the page sees both.
const timeSends = `(() => {
  window.sendTimes = [];
  let clicked = null;
  document.getElementById('send').addEventListener('click', () => { clicked = performance.now(); }, true);
  new MutationObserver(() => {
    const said = document.getElementById('hall-text').textContent;
    if (clicked !== null && !said.includes('Sending')) { window.sendTimes.push(performance.now() - clicked); clicked = null; }
  }).observe(document.getElementById('hall-text'), {childList: true, characterData: true, subtree: true});
})()`;

async function clickSend(browser) {
  const button = await browser.evaluate(placeOf('send'));
  assert.ok(button.top >= button.pictureBottom && button.bottom <= 1024, `the button below the picture: ${JSON.stringify(button)}`);
  await browser.click(button.x, button.y);
  await browser.waitFor(`!KrabloHall.sending && !${hallText}.includes('Sending')`, 30000, 'the hall\'s verdict');
  return browser.evaluate(hallText);
}

async function getJson(url) {
  const answer = await fetch(url);
  assert.equal(answer.status, 200, `${url}: ${answer.status}`);
  return answer.json();
}

const ordinal = (n) => n + ([, 'st', 'nd', 'rd'][n % 100 >= 11 && n % 100 <= 13 ? 0 : n % 10] || 'th');

function saveShot(name, png) {
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, name), png);
  console.log(`screenshot: ${join(shots, name)}`);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

test('each game the page sends is verified, ranked, and on the board and the hall page', { skip, timeout: 240000 }, () =>
  withHallAndBrowser(chromium, page, async (hall, browser) => {
    await openPage(browser, hall.url);
    await browser.evaluate(timeSends);
    assert.ok(await browser.evaluate("document.getElementById('send').hidden"), 'no button before a game has ended');
    const games = 3;
    for (let game = 1; game <= games; ++game) {
      const score = await playToTheTop(browser, game === 1 ? 'sender' : '');
      await browser.waitFor(sendShown, 5000, `the button after game ${game}`);
      if (game === 1) {
        saveShot('page-send-button.png', await browser.screenshot());
        const unsent = await getJson(`${hall.url}api/board?crush=off`);
        assert.deepEqual(unsent.games, [], 'nothing sent before the click');
      }
      const said = await clickSend(browser);
      assert.ok(said.includes('Verified: '), `the hall's verdict on game ${game}: ${said}`);
      if (game === 1) saveShot('page-send-verdict.png', await browser.screenshot());

      // The page's words are the board's: the game just ended is the newest game there.
      const board = await getJson(`${hall.url}api/board?crush=off`);
      assert.equal(board.games.length, game, `every game of the run once on the board: ${JSON.stringify(board)}`);
      const newest = board.games.reduce((a, b) => (a.id > b.id ? a : b));
      assert.equal(newest.name, 'sender');
      assert.equal(newest.score, score, 'the hall\'s replay counted the page\'s score');
      assert.equal(said, `Verified: ${ordinal(newest.rank)} on the board with CrushMode off, ${newest.score} points.`);
      assert.ok(await browser.evaluate("document.getElementById('send').hidden"), `no button after game ${game} was stored`);
      if (game < games) await backToTitle(browser);
    }
    const times = await browser.evaluate('window.sendTimes');
    assert.equal(times.length, games);
    console.log(`click to verdict: ${times.map((t) => t.toFixed(0)).join(', ')} ms, median ${median(times).toFixed(0)} ms`);

    const hallPage = await (await fetch(`${hall.url}hall`)).text();
    assert.match(hallPage, /<a href="\/\?watch=\d+">sender<\/a>/);
    await browser.open(`${hall.url}hall`);
    await browser.waitFor("document.readyState === 'complete' && document.querySelector('h1') !== null", 5000, 'the hall page');
    saveShot('hall-board.png', await browser.screenshot());
  }));

test('a send the hall refuses, or cannot reach, says why and keeps the button', { skip, timeout: 120000 }, async () => {
  ready();
  const hall = await startHall(page, ['--largest-body', '200']);
  let running = true;
  const browser = await Browser.launch(chromium);
  try {
    await openPage(browser, hall.url);
    await playToTheTop(browser, 'big');
    await browser.waitFor(sendShown, 5000, 'the button after the game');
    assert.equal(await clickSend(browser), 'The hall refused this game: the body is larger than 200 bytes.');
    assert.ok(await browser.evaluate(sendShown), 'the button, to try again');

    await hall.stop();
    running = false;
    assert.equal(await clickSend(browser), 'The hall of fame cannot be reached; try again later.');
    assert.ok(await browser.evaluate(sendShown), 'the button, to try again');
  } finally {
    await browser.close();
    if (running) await hall.stop();
  }
});

test('a page on a plain file server never offers the game', { skip, timeout: 120000 }, async () => {
  ready();
  const server = await serve(page);
  const browser = await Browser.launch(chromium);
  try {
    await openPage(browser, server.url);
    await playToTheTop(browser, 'plain');
    await sleep(500);
    assert.ok(await browser.evaluate("document.getElementById('send').hidden && document.getElementById('hall').hidden"),
      'neither the button nor its line');
    assert.ok(server.requests.includes('/api/'), 'the page asked whether it is served by a hall');
    assert.ok(!server.requests.includes('/api/sessions'), `nothing was sent: ${server.requests}`);
  } finally {
    await browser.close();
    server.close();
  }
});

test('the day\'s game deals every load the same pieces and counts on the day\'s board', { skip, timeout: 120000 }, () =>
  withHallAndBrowser(chromium, page, async (hall, browser) => {
    const { today } = await getJson(`${hall.url}api/`);
    await openPage(browser, `${hall.url}?daily`);
    const seed = await browser.evaluate(seedLine);
    await browser.reload();
    await browser.waitFor('(window.Module || {}).krabloFrames > 0', 20000, 'the first frame after the reload');
    await browser.waitFor(titleShown, 5000, 'the title after the reload');
    assert.match(seed, /^seed \d+$/);
    assert.equal(await browser.evaluate(seedLine), seed, 'the same seed at the second load');
    assert.equal(await browser.evaluate(hallText), `This is the day's game of ${today}.`);

    await playToTheTop(browser, 'daily');
    await browser.waitFor(sendShown, 5000, 'the button after the day\'s game');
    const said = await clickSend(browser);
    assert.ok(said.includes('Verified: '), `the hall's verdict on the day's game: ${said}`);
    const board = await getJson(`${hall.url}api/board?crush=off&day=${today}`);
    assert.equal(board.games.length, 1, `the game on the day's board: ${JSON.stringify(board)}`);
    const [game] = board.games;
    assert.equal(game.daily, today);
    assert.equal(said, `This is the day's game of ${today}. Verified: ${ordinal(game.rank)} on the board with CrushMode off, ` +
      `${game.score} points. ${ordinal(game.daily_rank)} on the board of the day ${today}.`);
  }));
