// SPDX-License-Identifier: GPL-3.0-or-later
// What watching a game of the hall costs the tab: the corpus's crush_off session is sent to a
// krablo-hall on loopback, and its third game, ten minutes long, is watched after a skip over
// the games before it: at 1x with sound for SECONDS, and at 16x (silent) from its start to its
// table. The time is that of every process of the browser together, as a share of one
// processor (tab_cpu.mjs), with the page's wakes and canvas updates a second.
// Usage: node bench/web/watch_cpu.mjs [SECONDS]   (default 60)
// Needs Debian's chromium, the page in build-web/ (scripts/web) and build/krablo-hall, or
// the ones that KRABLO_WEB_PAGE and KRABLO_HALL name.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { Browser, findChromium } from '../../tests/web/browser.mjs';
import { hallProgram as hall, startHall } from '../../tests/web/hall_server.mjs';
import { groupTicks, measure, sleep, ticksPerSecond } from './tab_cpu.mjs';

const seconds = Number(process.argv[2] || 60);
const root = join(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '../..');
const page = process.env.KRABLO_WEB_PAGE || join(root, 'build-web');
const state = `document.getElementById('watch')?.dataset.state`;

// A real click on the bar's button `label`, as a player gives it: it starts the page's sound too.
async function press(browser, label) {
  const [x, y] = await browser.evaluate(`(() => { const b = [...document.querySelectorAll('#watch button')]
    .find((b) => b.textContent === '${label}'); const r = b.getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
  await browser.click(x, y);
}

// A browser on the watch of `game`, at `speed`, skipped to the game's start; the wall time the skip took.
async function watchFromItsStart(url, game, speed) {
  const browser = await Browser.launch(findChromium());
  await browser.open(`${url}?watch=${game.id}`);
  await browser.waitFor(`${state} === 'playing'`, 20000, 'the watch');
  await press(browser, `${speed}x`);
  const start = Date.now();
  await press(browser, 'Skip to this game');
  await browser.waitFor(`${state} === 'skipping'`, 5000, 'the skip');
  await browser.waitFor(`${state} === 'playing'`, 120000, 'the watched game');
  return { browser, skipped: (Date.now() - start) / 1000 };
}

const server = await startHall(page);
try {
  const answer = await fetch(new URL('/api/sessions', server.url), {
    method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ recording: readFileSync(join(root, 'tests/corpus/crush_off.krs'), 'utf8'), start_hst: null }),
  });
  const game = (await answer.json()).games[2];
  const length = (game.ended_ms - game.started_ms) / 1000;
  console.log(`game ${game.id}: ${length.toFixed(1)} s long, from ${(game.started_ms / 1000).toFixed(1)} s of its session`);

  const slow = await watchFromItsStart(server.url, game, 1);
  try {
    console.log(`skip over ${(game.started_ms / 1000).toFixed(1)} s of machine time: ${slow.skipped.toFixed(1)} s`);
    await sleep(2000);
    console.log(`1x with sound, ${seconds} s: ${await measure(slow.browser, seconds * 1000)}`);
  } finally {
    await slow.browser.close();
  }

  const fast = await watchFromItsStart(server.url, game, 16);
  try {
    const ticks = groupTicks(fast.browser.child.pid).all;
    const start = Date.now();
    await fast.browser.waitFor(`${state} === 'held'`, 600000, 'the table');
    const wall = (Date.now() - start) / 1000;
    const cpu = (groupTicks(fast.browser.child.pid).all - ticks) / ticksPerSecond;
    console.log(`16x, the whole game to its table: ${wall.toFixed(1)} s, ${cpu.toFixed(1)} s of processor time ` +
      `(${((100 * cpu) / wall).toFixed(1)} %)`);
    console.log(`held on the table, ${Math.min(seconds, 20)} s: ${await measure(fast.browser, Math.min(seconds, 20) * 1000)}`);
  } finally {
    await fast.browser.close();
  }
} finally {
  await server.stop();
}
