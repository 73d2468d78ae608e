// SPDX-License-Identifier: GPL-3.0-or-later
// The page's audio thread: the speaker's 48 kHz samples, played at the context's own rate
// from a ring buffer that starts after a short cushion and starts again after it ran dry. It
// tells the page what it holds when it starts or stops playing and every 16 render quanta
// between, with the audio clock's time of it: the page counts down what it plays since. At
// rest it does nothing and tells nothing.
class KrabloSpeaker extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Float32Array(16384);
    this.mask = this.ring.length - 1;
    this.written = 0;
    this.read = 0;
    this.received = 0;
    this.underruns = 0;
    this.playing = false;
    this.resting = true;
    this.quanta = 0;
    this.step = 48000 / sampleRate;
    this.port.onmessage = (e) => this.take(e.data);
  }
  take(data) {
    if (data === 'rest') {
      this.read = this.written;
      this.playing = false;
      this.resting = true;
      this.report();
      return;
    }
    this.resting = false;
    this.cushion = data.cushion;
    for (const sample of data.samples) this.ring[this.written++ & this.mask] = sample;
    this.received += data.samples.length;
    // A machine far ahead loses its oldest sound rather than the newest.
    if (this.written - this.read > this.ring.length - 2) this.read = this.written - this.ring.length / 2;
  }
  report() {
    this.port.postMessage({received: this.received, queued: Math.floor(this.written - this.read),
      underruns: this.underruns, playing: this.playing, time: currentTime});
    this.quanta = 0;
  }
  process(inputs, outputs) {
    if (this.resting) return true;
    const out = outputs[0][0];
    const was = this.playing;
    if (!this.playing && this.written - this.read >= this.cushion) this.playing = true;
    for (let i = 0; i < out.length; ++i) {
      if (this.playing && this.written - this.read < 2) {
        this.underruns++;
        this.playing = false;
      }
      if (!this.playing) {
        out[i] = 0;
        continue;
      }
      const whole = Math.floor(this.read);
      const a = this.ring[whole & this.mask], b = this.ring[(whole + 1) & this.mask];
      out[i] = a + (b - a) * (this.read - whole);
      this.read += this.step;
    }
    if (++this.quanta === 16 || this.playing !== was) this.report();
    return true;
  }
}
registerProcessor('krablo-speaker', KrabloSpeaker);
