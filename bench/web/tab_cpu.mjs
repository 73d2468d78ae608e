// SPDX-License-Identifier: GPL-3.0-or-later
// The processor time a browser spends on the page, for the benchmarks of bench/web/.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';

export const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// User and system time, in clock ticks, of every process in `group`: all of them, and each
// kind of Chromium process ("browser", "renderer", "gpu-process", "utility", ...).
export function groupTicks(group) {
  const ticks = { all: 0 };
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat, command;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      command = readFileSync(`/proc/${name}/cmdline`, 'utf8');
    } catch {
      continue;  // it ended meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(fields[2]) !== group) continue;
    const own = Number(fields[11]) + Number(fields[12]);
    const kind = (/--type=([a-z-]+)/.exec(command) || [null, 'browser'])[1];
    ticks.all += own;
    ticks[kind] = (ticks[kind] || 0) + own;
  }
  return ticks;
}

// The processor time over `ms`, with the program's turns (wakes), the frames it showed and
// the messages to and from its audio thread.
export async function measure(browser, ms) {
  const counters = '[Module.krablo.wakes, Module.krabloFrames, Module.krablo.messages]';
  const before = groupTicks(browser.child.pid);
  const [wakes, frames, messages] = await browser.evaluate(counters);
  const start = Date.now();
  await sleep(ms);
  const after = groupTicks(browser.child.pid);
  const [wakesAfter, framesAfter, messagesAfter] = await browser.evaluate(counters);
  const elapsed = (Date.now() - start) / 1000;
  const share = (kind) => ((100 * ((after[kind] || 0) - (before[kind] || 0))) / ticksPerSecond / elapsed).toFixed(1);
  const kinds = Object.keys(after).filter((k) => k !== 'all').map((k) => `${k} ${share(k)}`).join(', ');
  // A page without the counter says nothing of its wakes.
  const rate = (from, to) => (from == null ? '-' : ((to - from) / elapsed).toFixed(0));
  return `${share('all')} % (${kinds}); ${rate(wakes, wakesAfter)} wakes/s, ` +
    `${rate(frames, framesAfter)} canvas updates/s, ${rate(messages, messagesAfter)} audio messages/s`;
}

