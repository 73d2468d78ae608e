// SPDX-License-Identifier: GPL-3.0-or-later
// The web page in headless Chromium: it loads from a local server and fetches nothing more,
// shows the title frame in the game's colours, starts a game with Enter, and a piece moves;
// the game, ended, is in the table, in the browser's storage, in the hall of fame of the run
// that "Play again" starts after Esc on the title, and in that of the page after a reload.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { Browser, findChromium, pixel, serve } from './browser.mjs';

const page = process.env.KRABLO_WEB_PAGE || join(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '../../build-web');
const chromium = findChromium();
// In CI every tool is installed: a missing browser there is a failure, not a skip.
const skip = !chromium && !process.env.CI ? 'no chromium (Debian: chromium)' : false;

const canvas = "document.getElementById('screen')";
// The leftmost column of the well's upper half that shows anything but black: the falling
// piece's left edge, or null while the well is empty.
const pieceLeft = `(() => { const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(117, 0, 86, 100).data;
  for (let x = 0; x < 86; ++x) for (let y = 0; y < 100; ++y) {
    const i = (y * 86 + x) * 4; if (d[i] || d[i + 1] || d[i + 2]) return 117 + x; }
  return null; })()`;
// Every pixel of a rectangle of the canvas, as one string to compare.
const pixels = (x, y, w, h) => `Array.from(document.getElementById('screen').getContext('2d')
  .getImageData(${x}, ${y}, ${w}, ${h}).data).join(',')`;
// The best game's name in the title screen's hall of fame, and the name field past where the
// caret of an empty name stands.
const hallOfFame = pixels(67, 150, 60, 12);
const nameField = pixels(24, 137, 40, 12);
// The score file as IndexedDB holds it: each file's bytes by its name, straight from the
// store that the page's folder is kept in, not through the program's files.
const storedFiles = `new Promise((resolve, reject) => {
  const open = indexedDB.open('/krablo');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const store = open.result.transaction('FILE_DATA').objectStore('FILE_DATA');
    const files = {};
    store.openCursor().onsuccess = (e) => {
      const cursor = e.target.result;
      if (!cursor) return resolve(files);
      if (cursor.value.contents) files[cursor.key] = Array.from(cursor.value.contents, (b) => b & 255).join(',');
      cursor.continue();
    };
  };
})`;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test('the page plays the game and keeps its score', { skip, timeout: 120000 }, async () => {
  assert.ok(chromium, 'chromium is not installed');
  assert.ok(existsSync(join(page, 'index.html')), `no page in ${page}: run scripts/web first`);
  const server = await serve(page);
  const browser = await Browser.launch(chromium);
  try {
    await browser.open(server.url);
    await browser.waitFor('(window.Module || {}).krabloFrames > 0', 20000, 'the first frame');
    const firstFrame = await browser.evaluate('Module.krabloFirstFrame');
    console.log(`first frame ${firstFrame.toFixed(0)} ms after the page was asked for`);
    assert.deepEqual([...new Set(server.requests)].sort(),
      ['/', '/api/', '/krablo-hall.js', '/krablo-icon.svg', '/krablo-start.js', '/krablo-watch.js', '/krablo.js', '/krablo.wasm']);

    // The title frame: its white corner and grey face, through the game's palette.
    await browser.waitFor(`${pixel(60, 60)} === '170,170,170'`, 5000, 'the title frame\'s grey face');
    assert.equal(await browser.evaluate(pixel(0, 0)), '255,255,255');
    assert.deepEqual(await browser.evaluate(`[${canvas}.width, ${canvas}.height]`), [320, 200]);
    // 4:3 and as large as whole multiples allow in 1280 x 1024: 1280 x 960, between bars.
    assert.deepEqual(await browser.evaluate(`[${canvas}.style.width, ${canvas}.style.height, ${canvas}.style.top]`),
      ['1280px', '960px', '32px']);

    const emptyHallOfFame = await browser.evaluate(hallOfFame);
    const emptyName = await browser.evaluate(nameField);
    for (const letter of 'web') await browser.press(`Key${letter.toUpperCase()}`, letter, letter.toUpperCase().charCodeAt(0), letter);
    await browser.waitFor(`${nameField} !== ${JSON.stringify(emptyName)}`, 3000, 'the typed name');

    await browser.press('Enter', 'Enter', 13, '\r');
    await browser.waitFor(`${pixel(114, 100)} === '85,85,85' && ${pixel(160, 100)} === '0,0,0'`, 5000,
      'the play screen after Enter');
    // A piece comes into the well; moved left, it shows further left.
    await browser.waitFor(`${pieceLeft} !== null`, 8000, 'a piece in the well');
    const before = await browser.evaluate(pieceLeft);
    for (let i = 0; i < 3; ++i) await browser.press('ArrowLeft', 'ArrowLeft', 37);
    await browser.waitFor(`${pieceLeft} < ${before}`, 3000, `the piece left of column ${before} after Left`);
    console.log(`sound underruns during the game: ${await browser.evaluate('Module.krablo.report.underruns')}`);

    // Esc ends the game; a key once the board has filled and the sound has played ends the
    // look (which ends by itself after ten seconds), and the table shows the game on its bar.
    await browser.press('Escape', 'Escape', 27);
    await sleep(3000);
    await browser.press('Space', ' ', 32, ' ');
    await browser.waitFor(`${pixel(100, 44)} === '130,130,130' && ${pixel(100, 63)} === '146,146,146'`, 15000,
      'the table with the game on the top row\'s bar');
    // The save's last step renames the new file over the old one: the storage has the
    // program's score file once the table shows, and no file left over from the save.
    const files = await browser.evaluate(storedFiles);
    assert.deepEqual(Object.keys(files), ['/krablo/KRABLO.HST']);
    assert.equal(files['/krablo/KRABLO.HST'], await browser.evaluate("Array.from(Module.FS.readFile('/krablo/KRABLO.HST')).join(',')"));

    // A key on the table brings the title back, and Esc there ends the program: the page says
    // so and offers a new run under the picture.
    await browser.press('Space', ' ', 32, ' ');
    await browser.waitFor(`${pixel(60, 60)} === '170,170,170'`, 5000, 'the title frame after the table');
    await browser.press('Escape', 'Escape', 27);
    await browser.waitFor("Module.krabloExitCode === 0 && !document.getElementById('ended').hidden", 5000,
      'the end of the program and the page\'s note');
    const again = await browser.evaluate(`(() => { const b = document.getElementById('again').getBoundingClientRect();
      return {x: b.x + b.width / 2, y: b.y + b.height / 2, top: b.top, bottom: b.bottom,
              pictureBottom: ${canvas}.getBoundingClientRect().bottom}; })()`);
    assert.ok(again.top >= again.pictureBottom && again.bottom <= 1024, `Play again below the picture: ${JSON.stringify(again)}`);
    // Its click starts a new program on the compiled one, fetching no program, that has the score
    // file the first run saved, hides the note and plays.
    const requests = server.requests.length;
    await browser.click(again.x, again.y);
    await browser.waitFor("Module.krabloExitCode === undefined && Module.krabloFrames > 0", 20000, 'the first frame of the new run');
    await browser.waitFor(`${pixel(60, 60)} === '170,170,170'`, 5000, 'the title frame of the new run');
    assert.ok(await browser.evaluate("document.getElementById('ended').hidden"), 'the note is hidden again');
    assert.notEqual(await browser.evaluate(hallOfFame), emptyHallOfFame, 'the first run\'s game in the new run\'s hall of fame');
    await browser.press('Enter', 'Enter', 13, '\r');
    await browser.waitFor(`${pieceLeft} !== null`, 8000, 'a piece in the well of the new run');
    // Each run's sound loads its worklet into an audio context of its own; nothing else comes.
    const fetched = server.requests.slice(requests).filter((path) => path !== '/krablo-speaker.js');
    assert.deepEqual(fetched, [], `the new run fetched ${fetched}`);

    // A fresh page reads the file back: the game's name is in the hall of fame.
    await browser.reload();
    await browser.waitFor('(window.Module || {}).krabloFrames > 0', 20000, 'the first frame after the reload');
    await browser.waitFor(`${pixel(60, 60)} === '170,170,170'`, 5000, 'the title frame after the reload');
    assert.notEqual(await browser.evaluate(hallOfFame), emptyHallOfFame, 'the game\'s name in the hall of fame');
  } finally {
    await browser.close();
    server.close();
  }
});

// Keys moved in the browser's storage, in the settings file's words: A moves the piece as Left
// does, and the page's warning names the stored line it could not take.
test('the page moves the keys its storage names', { skip, timeout: 60000 }, async () => {
  assert.ok(chromium, 'chromium is not installed');
  const server = await serve(page);
  const browser = await Browser.launch(chromium);
  try {
    await browser.open(server.url);
    await browser.waitFor('(window.Module || {}).krabloFrames > 0', 20000, 'the first frame');
    await browser.evaluate("localStorage.setItem('krablo.keys', '# moved\\n[keys]\\nKeyA = Left\\nKeyQ = Nowhere\\n')");
    await browser.reload();
    await browser.waitFor('(window.Module || {}).krabloFrames > 0', 20000, 'the first frame after the reload');
    await browser.waitFor(`${pixel(60, 60)} === '170,170,170'`, 5000, 'the title frame');
    await browser.press('Enter', 'Enter', 13, '\r');
    await browser.waitFor(`${pieceLeft} !== null`, 8000, 'a piece in the well');
    const before = await browser.evaluate(pieceLeft);
    for (let i = 0; i < 3; ++i) await browser.press('KeyA', 'a', 65, 'a');
    await browser.waitFor(`${pieceLeft} < ${before}`, 3000, `the piece left of column ${before} after A`);
    assert.ok(browser.log.some((line) => line.includes("krablo: krablo.keys line 4: ")), browser.log.join("\n"));
  } finally {
    await browser.close();
    server.close();
  }
});
