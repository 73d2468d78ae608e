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

// User and system time, in clock ticks, of each thread of every process in `group`, by the
// process's kind and the thread's name ("renderer/AudioWorklet", "utility/AudioOutputDevi"):
// threads of one name are added up.
export function threadTicks(group) {
  const ticks = {};
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat, command, tasks;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      if (Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[2]) !== group) continue;
      command = readFileSync(`/proc/${name}/cmdline`, 'utf8');
      tasks = readdirSync(`/proc/${name}/task`);
    } catch {
      continue;
    }
    const kind = (/--type=([a-z-]+)/.exec(command) || [null, 'browser'])[1];
    for (const task of tasks) {
      let taskStat;
      try {
        taskStat = readFileSync(`/proc/${name}/task/${task}/stat`, 'utf8');
      } catch {
        continue;
      }
      const thread = taskStat.slice(taskStat.indexOf('(') + 1, taskStat.lastIndexOf(')'));
      const fields = taskStat.slice(taskStat.lastIndexOf(')') + 2).split(' ');
      const key = `${kind}/${thread}`;
      ticks[key] = (ticks[key] || 0) + Number(fields[11]) + Number(fields[12]);
    }
  }
  return ticks;
}

// The threads that cost at least a tenth of a per cent of a processor between two readings of
// threadTicks over `seconds`, the costliest first.
export function busyThreads(before, after, seconds) {
  return Object.keys(after)
    .map((key) => [key, (100 * (after[key] - (before[key] || 0))) / ticksPerSecond / seconds])
    .filter(([, share]) => share >= 0.1)
    .sort((a, b) => b[1] - a[1])
    .map(([key, share]) => `${key} ${share.toFixed(1)}`)
    .join(', ');
}

// The processor time over `ms`, with the program's turns (wakes), the frames it showed and
// the messages to and from its audio thread.
export async function measure(browser, ms) {
  const counters = '[Module.krablo.wakes, Module.krabloFrames, Module.krablo.messages]';
  const before = groupTicks(browser.child.pid);
  const threadsBefore = threadTicks(browser.child.pid);
  const [wakes, frames, messages] = await browser.evaluate(counters);
  const start = Date.now();
  await sleep(ms);
  const after = groupTicks(browser.child.pid);
  const threadsAfter = threadTicks(browser.child.pid);
  const [wakesAfter, framesAfter, messagesAfter] = await browser.evaluate(counters);
  const elapsed = (Date.now() - start) / 1000;
  const share = (kind) => ((100 * ((after[kind] || 0) - (before[kind] || 0))) / ticksPerSecond / elapsed).toFixed(1);
  const kinds = Object.keys(after).filter((k) => k !== 'all').map((k) => `${k} ${share(k)}`).join(', ');
  // A page without the counter says nothing of its wakes.
  const rate = (from, to) => (from == null ? '-' : ((to - from) / elapsed).toFixed(0));
  return `${share('all')} % (${kinds}); ${rate(wakes, wakesAfter)} wakes/s, ` +
    `${rate(frames, framesAfter)} canvas updates/s, ${rate(messages, messagesAfter)} audio messages/s\n` +
    `    threads: ${busyThreads(threadsBefore, threadsAfter, elapsed)}`;
}

