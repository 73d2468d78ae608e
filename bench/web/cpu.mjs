// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's processor time in headless Chromium: the title screen and a game, each with
// and without sound, and the sound's underruns over a long stretch of play.
// Usage: node bench/web/cpu.mjs [SECONDS] [PLAY_SECONDS]   (defaults 20 and 300)
// Needs Debian's chromium and the page in build-web/ (scripts/web), or in the folder that
// KRABLO_WEB_PAGE names. The time is that of every process of the browser together (the
// tab's renderer, the GPU process that composites, the browser with its audio), as a share of
// one processor, and of each kind; with the page's wakes (turns the program gets), canvas
// updates and messages between the page and its audio thread a second, and the threads that
// cost the most. "No sound" is a page without Web Audio; "with sound" has had its audio
// started by a key. First come the floors: bare canvases, alone and beside the audio that any
// page with sound runs.
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Browser, findChromium, serve } from '../../tests/web/browser.mjs';
import { groupTicks, measure, sleep, ticksPerSecond } from './tab_cpu.mjs';

const seconds = Number(process.argv[2] || 20);
const playSeconds = Number(process.argv[3] || 300);
const page = process.env.KRABLO_WEB_PAGE || join(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '../../build-web');
const pixel = (x, y) => `(() => { const d = document.getElementById('screen').getContext('2d')
  .getImageData(${x}, ${y}, 1, 1).data; return d[0] + ',' + d[1] + ',' + d[2]; })()`;

// A fresh browser on the page, at its title screen; with sound, a key no screen uses has
// started it. The machine's sound then may still be playing what began before the key: the
// page waits until its audio rests, and until the browser, which holds a tab audible for two
// seconds after its last sound, has let it go, so that the title's figure is the title's.
async function openPage(server, sound) {
  const browser = await Browser.launch(findChromium());
  await browser.send('Page.enable');
  if (!sound) await browser.send('Page.addScriptToEvaluateOnNewDocument', { source: 'window.AudioContext = undefined;' });
  await browser.open(server.url);
  await browser.waitFor(`(window.Module || {}).krabloFrames > 0 && ${pixel(60, 60)} === '170,170,170'`, 20000,
    'the title screen');
  if (sound) {
    await browser.press('ShiftLeft', 'Shift', 16);
    await browser.waitFor('Module.krablo.audio && Module.krablo.audio.node !== null', 5000, 'the sound');
    await browser.waitFor("Module.krablo.audio.context.state === 'suspended'", 5000, 'the sound at rest');
    await sleep(1000);
  }
  await sleep(2000);
  return browser;
}

async function startGame(browser) {
  await browser.press('Enter', 'Enter', 13, '\r');
  await browser.waitFor(`${pixel(114, 100)} === '85,85,85'`, 5000, 'the play screen');
  await sleep(3000);
}

// Games one after the other for `ms`: Enter every few seconds turns the piece in a game, ends
// the look at game over, leaves the table and starts the next game.
async function play(browser, ms) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    await browser.press('Enter', 'Enter', 13, '\r');
    for (const [code, keyCode] of [['ArrowRight', 39], ['ArrowLeft', 37], ['ArrowRight', 39]]) {
      await browser.press(code, code, keyCode);
    }
    await sleep(4000);
  }
}

// What the browser costs to show a canvas like the game's, changed nine times a second (the
// title screen's panel icon) and doing nothing else, in each way a page may draw it: the
// floor under the page's figures. The page draws the way "2d, desynchronized" does.
const kBlock = `const block = () => { const image = new ImageData(24, 24);
  for (let i = 0; i < image.data.length; ++i) image.data[i] = i % 4 === 3 ? 255 : Math.random() * 255;
  return image; };`;
const kDrawings = {
  '2d': `const c = canvas.getContext('2d'); draw = () => c.putImageData(block(), 280, 100);`,
  '2d, desynchronized': `const c = canvas.getContext('2d', {desynchronized: true});
    draw = () => c.putImageData(block(), 280, 100);`,
  'ImageBitmap': `const c = canvas.getContext('bitmaprenderer'); const whole = new ImageData(320, 200);
    draw = async () => { const b = block();
      for (let y = 0; y < 24; ++y) whole.data.set(b.data.subarray(y * 96, (y + 1) * 96), ((100 + y) * 320 + 280) * 4);
      c.transferFromImageBitmap(await createImageBitmap(whole)); };`,
  'WebGL texture': `const g = canvas.getContext('webgl', {antialias: false, depth: false});
    const shader = (type, text) => { const s = g.createShader(type); g.shaderSource(s, text); g.compileShader(s); return s; };
    const p = g.createProgram();
    g.attachShader(p, shader(g.VERTEX_SHADER, 'attribute vec2 a; varying vec2 v; void main() { v = vec2(a.x, -a.y) * .5 + .5; gl_Position = vec4(a, 0, 1); }'));
    g.attachShader(p, shader(g.FRAGMENT_SHADER, 'precision mediump float; varying vec2 v; uniform sampler2D t; void main() { gl_FragColor = texture2D(t, v); }'));
    g.linkProgram(p); g.useProgram(p);
    g.bindBuffer(g.ARRAY_BUFFER, g.createBuffer());
    g.bufferData(g.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), g.STATIC_DRAW);
    g.enableVertexAttribArray(0); g.vertexAttribPointer(0, 2, g.FLOAT, false, 0, 0);
    g.bindTexture(g.TEXTURE_2D, g.createTexture());
    for (const [name, value] of [[g.TEXTURE_MIN_FILTER, g.NEAREST], [g.TEXTURE_MAG_FILTER, g.NEAREST],
      [g.TEXTURE_WRAP_S, g.CLAMP_TO_EDGE], [g.TEXTURE_WRAP_T, g.CLAMP_TO_EDGE]]) g.texParameteri(g.TEXTURE_2D, name, value);
    g.texImage2D(g.TEXTURE_2D, 0, g.RGBA, 320, 200, 0, g.RGBA, g.UNSIGNED_BYTE, null);
    draw = () => { g.texSubImage2D(g.TEXTURE_2D, 0, 280, 100, 24, 24, g.RGBA, g.UNSIGNED_BYTE, new Uint8Array(block().data.buffer));
      g.drawArrays(g.TRIANGLE_STRIP, 0, 4); };`,
};

// The audio a page with sound may run beside that canvas, each its own reference: a running
// context whose worklet outputs silence; the page's worklet fed as the page feeds it while
// sound plays, a piece of 20 ms every 20 ms on a cushion of 35 ms, a tone without end; and the
// same fed tone for the game's sounds, a fifth of a second every eleven, the context resumed
// for each and suspended after a quarter second of silence, as the page does. The last shows
// what the browser does when a tab turns audible and back.
const kFeed = `let phase = 0, node;
  const piece = (tone) => { const f = new Float32Array(960);
    for (let i = 0; i < f.length; ++i, ++phase) f[i] = tone && phase % 109 < 55 ? 0.3 : 0;
    node.port.postMessage({samples: f, cushion: 1680}, [f.buffer]); ++Module.krablo.messages; ++Module.krablo.wakes; };
  const audio = new AudioContext({latencyHint: 'interactive'});
  const speaker = (then) => audio.audioWorklet.addModule('krablo-speaker.js').then(() => {
    node = new AudioWorkletNode(audio, 'krablo-speaker', {outputChannelCount: [1]});
    node.port.onmessage = () => ++Module.krablo.messages;
    node.connect(audio.destination); then(); });`;
const kAudio = {
  'a running context, silent': `const audio = new AudioContext({latencyHint: 'interactive'});
    const silence = 'registerProcessor("silence", class extends AudioWorkletProcessor { process() { return true; } });';
    audio.audioWorklet.addModule(URL.createObjectURL(new Blob([silence], {type: 'text/javascript'}))).then(() =>
      new AudioWorkletNode(audio, 'silence', {outputChannelCount: [1]}).connect(audio.destination));`,
  'the page\'s worklet fed a tone': `${kFeed} speaker(() => setInterval(() => piece(true), 20));`,
  'the game\'s sounds so fed': `${kFeed} speaker(() => { audio.suspend(); let left = 0;
    setInterval(() => { if (left === 0) return;
      if (--left === 0) { node.port.postMessage('rest'); audio.suspend(); } else piece(left > 12); }, 20);
    setInterval(() => { audio.resume(); left = 23; }, 11000); });`,
};

// A bare page beside the page's worklet, on a server of its own: a worklet needs a page served
// from a secure origin, as loopback is.
function barePage(dir) {
  const bare = mkdtempSync(join(tmpdir(), 'krablo-bare-'));
  const style = 'position:absolute;top:32px;width:1280px;height:960px;image-rendering:pixelated';
  writeFileSync(join(bare, 'index.html'),
    `<!doctype html><body style="margin:0;background:black"><canvas width=320 height=200 style="${style}"></canvas>`);
  copyFileSync(join(dir, 'krablo-speaker.js'), join(bare, 'krablo-speaker.js'));
  return bare;
}

// A bare canvas drawn by `drawing`, with `audio` beside it. Placed, its document changes once
// after it is shown, as the page's does when it fits its canvas to the window: from then on
// the browser's compositor spends more on each change of the canvas.
async function floor(server, name, drawing, { placed = false, audio = '' } = {}) {
  const browser = await Browser.launch(findChromium());
  try {
    await browser.open(server.url);
    await browser.waitFor("document.querySelector('canvas') !== null", 5000, 'the bare canvas');
    await browser.evaluate(`window.Module = {krablo: {wakes: 0, messages: 0}, krabloFrames: 0}; ${kBlock}
      const canvas = document.querySelector('canvas'); let draw; ${drawing}
      setInterval(async () => { await draw(); ++Module.krabloFrames; }, 111);
      ${placed ? "canvas.style.top = '33px';" : ''} { ${audio} }`);
    await sleep(2000);
    console.log(`a bare canvas changed 9 times a second, ${name}: ${await measure(browser, seconds * 1000)}`);
  } finally {
    await browser.close();
  }
}

const bare = barePage(page);
const bareServer = await serve(bare);
const server = await serve(page);
try {
  for (const [name, drawing] of Object.entries(kDrawings)) await floor(bareServer, name, drawing);
  const drawing = kDrawings['2d, desynchronized'];
  await floor(bareServer, '2d, desynchronized, placed', drawing, { placed: true });
  for (const [name, audio] of Object.entries(kAudio)) {
    await floor(bareServer, `2d, desynchronized, placed, ${name}`, drawing, { placed: true, audio });
  }
  for (const sound of [false, true]) {
    const browser = await openPage(server, sound);
    try {
      const label = sound ? 'with sound' : 'no sound';
      console.log(`title, ${label}: ${await measure(browser, seconds * 1000)}`);
      await startGame(browser);
      console.log(`game, ${label}: ${await measure(browser, seconds * 1000)}`);
    } finally {
      await browser.close();
    }
  }
  if (playSeconds > 0) {
    const browser = await openPage(server, true);
    try {
      const before = await browser.evaluate('Module.krablo.report');
      const ticks = groupTicks(browser.child.pid);
      await play(browser, playSeconds * 1000);
      const after = await browser.evaluate('Module.krablo.report');
      const cpu = (100 * (groupTicks(browser.child.pid).all - ticks.all)) / ticksPerSecond / playSeconds;
      console.log(`${playSeconds} s of play with sound: ${cpu.toFixed(1)} %, ` +
        `${after.underruns - before.underruns} underruns, ${after.received - before.received} samples heard`);
    } finally {
      await browser.close();
    }
  }
} finally {
  server.close();
  bareServer.close();
  rmSync(bare, { recursive: true, force: true });
}
