// The web page in headless Chromium: it loads from a local server and fetches nothing more,
// shows the title frame in the game's colours, starts a game with Enter, and a piece moves.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { Browser, findChromium, serve } from './browser.mjs';

const page = process.env.KRABLO_WEB_PAGE || join(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '../../build-web');
const chromium = findChromium();
// In CI every tool is installed: a missing browser there is a failure, not a skip.
const skip = !chromium && !process.env.CI ? 'no chromium (Debian: chromium)' : false;

const canvas = "document.getElementById('screen')";
// The colour of pixel (x, y) of the canvas, as "r,g,b".
const pixel = (x, y) => `(() => { const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(${x}, ${y}, 1, 1).data; return d[0] + ',' + d[1] + ',' + d[2]; })()`;
// The leftmost column of the well's upper half that shows anything but black: the falling
// piece's left edge, or null while the well is empty.
const pieceLeft = `(() => { const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(117, 0, 86, 100).data;
  for (let x = 0; x < 86; ++x) for (let y = 0; y < 100; ++y) {
    const i = (y * 86 + x) * 4; if (d[i] || d[i + 1] || d[i + 2]) return 117 + x; }
  return null; })()`;

test('the page plays the game', { skip, timeout: 60000 }, async () => {
  assert.ok(chromium, 'chromium is not installed');
  assert.ok(existsSync(join(page, 'index.html')), `no page in ${page}: run scripts/web first`);
  const server = await serve(page);
  const browser = await Browser.launch(chromium);
  try {
    await browser.open(server.url);
    await browser.waitFor('(window.Module || {}).krabloFrames > 0', 20000, 'the first frame');
    const firstFrame = await browser.evaluate('Module.krabloFirstFrame');
    console.log(`first frame ${firstFrame.toFixed(0)} ms after the page was asked for`);
    assert.deepEqual([...new Set(server.requests)].sort(), ['/', '/krablo.js', '/krablo.wasm']);

    // The title frame: its white corner and grey face, through the game's palette.
    await browser.waitFor(`${pixel(60, 60)} === '170,170,170'`, 5000, 'the title frame\'s grey face');
    assert.equal(await browser.evaluate(pixel(0, 0)), '255,255,255');
    assert.deepEqual(await browser.evaluate(`[${canvas}.width, ${canvas}.height]`), [320, 200]);
    // 4:3 and as large as whole multiples allow in 1280 x 1024: 1280 x 960, between bars.
    assert.deepEqual(await browser.evaluate(`[${canvas}.style.width, ${canvas}.style.height, ${canvas}.style.top]`),
      ['1280px', '960px', '32px']);

    await browser.press('Enter', 'Enter', 13, '\r');
    await browser.waitFor(`${pixel(114, 100)} === '85,85,85' && ${pixel(160, 100)} === '0,0,0'`, 5000,
      'the play screen after Enter');
    // A piece comes into the well; moved left, it shows further left.
    await browser.waitFor(`${pieceLeft} !== null`, 8000, 'a piece in the well');
    const before = await browser.evaluate(pieceLeft);
    for (let i = 0; i < 3; ++i) await browser.press('ArrowLeft', 'ArrowLeft', 37);
    await browser.waitFor(`${pieceLeft} < ${before}`, 3000, `the piece left of column ${before} after Left`);
    console.log(`sound underruns during the game: ${await browser.evaluate('Module.krablo.report.underruns')}`);
  } finally {
    await browser.close();
    server.close();
  }
});
