#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How close what the speaker gives comes to each built-in sample, and whether a sample clicks
where it starts or ends.

Usage: bench/sample_quality.py [BUILD_DIR]        (needs numpy: Debian's python3-numpy)

krablo-sample-render plays the nine samples through the game's own player on the machine, at
48 kHz; krablo-assets writes their PCM. All signals are cut to 20 Hz..8 kHz and compared after
the best linear match of the reference to the signal (a 33-tap filter at 48 kHz found by least
squares, after alignment by cross-correlation): it takes up the delay, the hold of each byte
for a period and the speaker's filters, and what it leaves is the noise. For each sample:

- SNR: the speaker's output against the sample's own PCM, resampled to 48 kHz.
- duty: the ceiling of the duty cycles the player asks for, (54 - PulseTable[v]) / 54 of each
  period, as numbers against the PCM at the player's rate: what PulseTable's at most 64 levels
  and its flattened ends leave.
- pulses: the ceiling of the pulses themselves, low for the count and high for the rest of
  each 54-clock period, band-limited without any error, against the PCM: the duty ceiling less
  the distortion of pulses that all end on the period's edge (their centres move with the
  level), which any faithful speaker passes on.
- speaker: the output against those ideal pulses: how faithful the speaker itself is.
- the step at the gate's opening and closing, and the sample's own peak, in output units.
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

OUT_RATE = 48000
PIT_HZ = 1193181
DIVISOR = 54
PLAY_RATE = PIT_HZ / DIVISOR  # 22096 bytes a second
BAND = (20.0, 8000.0)
TAPS = 33
MARGIN_S = 0.05  # the idle speaker that krablo-sample-render leaves on either side

RUNS = [10, 12, 10, 9, 10, 10, 10, 10, 8, 5, 4, 4, 3, 2, 2, 2, 2] + [1] * 30 + \
       [2, 2, 2, 2, 3, 4, 4, 5, 9, 12, 7, 11, 10, 10, 10, 9, 11]
PULSE_TABLE = np.repeat(np.arange(64, 0, -1), RUNS)
assert PULSE_TABLE.size == 256


def read_wav(path):
    with wave.open(path) as w:
        frames = w.readframes(w.getnframes())
        width = w.getsampwidth()
    if width == 1:
        return np.frombuffer(frames, dtype=np.uint8).astype(np.int64)
    return np.frombuffer(frames, dtype="<i2").astype(np.float64)


def band(x, rate, length=None):
    """x cut to the band and resampled to `length` samples over the same span."""
    spectrum = np.fft.rfft(x)
    freqs = np.fft.rfftfreq(x.size, 1.0 / rate)
    spectrum[(freqs < BAND[0]) | (freqs > BAND[1])] = 0
    length = length or x.size
    return np.fft.irfft(spectrum[:length // 2 + 1], length) * (length / x.size)


def dc_blocked(x):
    """The speaker's DC blocker at 48 kHz, y[n] = x[n] - x[n-1] + (1 - 2^-9) y[n-1]: a linear part
    of the speaker, so the references pass through it too."""
    z = np.exp(-2j * np.pi * np.fft.rfftfreq(x.size))
    return np.fft.irfft(np.fft.rfft(x) * (1 - z) / (1 - (1 - 2.0 ** -9) * z), x.size)


def align(reference, signal):
    """The shift of `signal` that best matches `reference`, by cross-correlation."""
    n = 1 << int(np.ceil(np.log2(reference.size + signal.size)))
    corr = np.fft.irfft(np.fft.rfft(signal, n) * np.conj(np.fft.rfft(reference, n)), n)
    lag = int(np.argmax(np.abs(corr)))
    return lag if lag < n // 2 else lag - n


def fit_snr(reference, signal):
    """SNR in dB of `signal` against the best TAPS-tap filter of `reference`, once aligned."""
    shift = align(reference, signal)
    signal = np.roll(signal, -shift)
    half = TAPS // 2
    n = reference.size - 2 * half
    columns = np.stack([reference[k:k + n] for k in range(TAPS)], axis=1)
    target = signal[half:half + n]
    taps, *_ = np.linalg.lstsq(columns, target, rcond=None)
    fitted = columns @ taps
    return 10 * np.log10(np.sum(fitted ** 2) / np.sum((target - fitted) ** 2))


def analyse(pcm, rendered, start):
    """SNR, duty ceiling, pulse ceiling, speaker fidelity, opening and closing step, peak."""
    counts = np.minimum(PULSE_TABLE[pcm], DIVISOR)
    margin = int(round(MARGIN_S * PLAY_RATE))  # bytes of the idle speaker on either side
    # Each sample begins and ends where the speaker is held low, as it is before and after:
    # its first and last bytes stand for the idle speaker on either side.
    values = np.pad(pcm - 128.0, margin, mode="edge")
    duty = np.pad((DIVISOR - counts) / DIVISOR, margin, mode="edge")
    span = slice(margin, margin + pcm.size)
    duty_ceiling = fit_snr(band(values, PLAY_RATE)[span], band(duty, PLAY_RATE)[span])

    # On the machine's clock, over whole seconds, which are whole numbers of output samples:
    # the PCM held for each byte's period, and the pulses.
    seconds = int(np.ceil(values.size * DIVISOR / PIT_HZ))
    out_len = seconds * OUT_RATE
    held = np.full(seconds * PIT_HZ, values[-1])
    held[:values.size * DIVISOR] = np.repeat(values, DIVISOR)
    pulses = np.zeros(seconds * PIT_HZ)
    high = (np.arange(DIVISOR)[None, :] >= counts[:, None]).astype(float).ravel()
    pulses[margin * DIVISOR:margin * DIVISOR + high.size] = high
    reference = dc_blocked(band(held, PIT_HZ, out_len))
    pulses48 = dc_blocked(band(pulses, PIT_HZ, out_len))
    output = np.zeros(out_len)
    lead = int(round(MARGIN_S * OUT_RATE))
    window = rendered[max(0, start - lead):]
    output[:min(out_len, window.size)] = window[:out_len]
    output = band(output, OUT_RATE)
    snr = fit_snr(reference, output)
    pulse_ceiling = fit_snr(reference, pulses48)
    fidelity = fit_snr(pulses48, output)

    # Clicks: the jump of the output where the gate opens and closes, against the largest
    # swing of the sample itself.
    edge = int(0.003 * OUT_RATE)
    length = int(round(pcm.size * OUT_RATE / PLAY_RATE))
    inner = rendered[start:start + length]
    peak = np.max(np.abs(inner - np.median(inner)))
    opening = np.max(np.abs(rendered[start:start + edge] - rendered[start - edge:start].mean()))
    end = start + length
    closing = np.max(np.abs(rendered[end:end + edge] - rendered[end - edge:end].mean()))
    return snr, duty_ceiling, pulse_ceiling, fidelity, opening, closing, peak


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    subprocess.run(["cmake", "--build", build, "--target", "krablo-sample-render", "krablo-assets"],
                   check=True, stdout=subprocess.DEVNULL)
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([os.path.join(build, "krablo-sample-render"), work], check=True)
        subprocess.run([os.path.join(build, "krablo-assets"), os.path.join(work, "pcm")], check=True,
                       stdout=subprocess.DEVNULL)
        print(f"{'sample':16} {'SNR dB':>7} {'duty':>6} {'pulses':>7} {'speaker':>8}   "
              f"{'open step':>9} {'close step':>10} {'peak':>6}")
        with open(os.path.join(work, "render.txt")) as index:
            for line in index:
                name, start, _length, _ms = line.split()
                pcm = read_wav(os.path.join(work, "pcm", name + ".wav"))
                rendered = read_wav(os.path.join(work, name + ".wav"))
                snr, duty, pulses, fidelity, opening, closing, peak = analyse(pcm, rendered, int(start))
                print(f"{name:16} {snr:7.2f} {duty:6.2f} {pulses:7.2f} {fidelity:8.2f}   "
                      f"{opening:9.0f} {closing:10.0f} {peak:6.0f}")


if __name__ == "__main__":
    main()
