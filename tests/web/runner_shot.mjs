// SPDX-License-Identifier: GPL-3.0-or-later
// What krablo-headless shows at a machine time of a recording: the recording's input up to
// then and a shot there, its PNG read back to RGB.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

// The lines of `recording` up to its first time past `at` (a script time, "123.4560ms").
function RecordingUpTo(recording, at) {
  const limit = parseFloat(at);
  const kept = [];
  for (const line of recording.split('\n')) {
    const time = line.match(/^at (\d+(?:\.\d+)?)ms$/);
    if (time && parseFloat(time[1]) > limit) break;
    kept.push(line);
  }
  return kept.join('\n') + '\n';
}

// The RGB bytes of a PNG as the tree's writer makes it: 8 bits, RGB or a palette, no filter.
export function pngPixels(file) {
  let offset = 8;
  let width = 0, height = 0, type = 0, palette = null;
  const data = [];
  while (offset < file.length) {
    const length = file.readUInt32BE(offset);
    const kind = file.toString('latin1', offset + 4, offset + 8);
    const body = file.subarray(offset + 8, offset + 8 + length);
    if (kind === 'IHDR') [width, height, type] = [body.readUInt32BE(0), body.readUInt32BE(4), body[9]];
    if (kind === 'PLTE') palette = body;
    if (kind === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const channels = type === 3 ? 1 : 3;
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const row = y * (width * channels + 1);
    if (raw[row] !== 0) throw new Error(`row ${y} has filter ${raw[row]}`);
    for (let x = 0; x < width; ++x) {
      const to = (y * width + x) * 3;
      if (type === 3) palette.copy(rgb, to, raw[row + 1 + x] * 3, raw[row + 1 + x] * 3 + 3);
      else raw.copy(rgb, to, row + 1 + x * 3, row + 4 + x * 3);
    }
  }
  return { width, height, rgb };
}

// `runner` (krablo-headless) replaying `recording` in a fresh folder, as the session began
// without a score file; the picture at machine time `at`.
export function runnerShot(runner, recording, at) {
  const folder = mkdtempSync(join(tmpdir(), 'krablo-shot-'));
  try {
    const script = join(folder, 'session.krs');
    writeFileSync(script, RecordingUpTo(recording, at) + `at ${at}\nshot shot.png\n`);
    // Switched off just after the shot: status 124.
    const run = spawnSync(runner, ['--script', script, '--until', `${parseFloat(at) + 1}ms`], { cwd: folder, encoding: 'utf8' });
    if (run.status !== 124) throw new Error(`${runner} ended with ${run.status}: ${run.stderr}`);
    return pngPixels(readFileSync(join(folder, 'shot.png')));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
