// SPDX-License-Identifier: GPL-3.0-or-later
// A real krablo-hall for the page's tests, on a free loopback port, with a data folder of its own.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// `hall` (its binary) serving `site`; resolves once it says where.
export async function startHall(hall, site) {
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
