#!/usr/bin/env python3
"""Synthesises the program's nine built-in sounds 11..19.

Each is a short PCM wave file, 8-bit unsigned, 11,025 samples per second,
mono, under one second. The output is deterministic, so the committed files
can be checked against this script.

Usage: gensounds.py [OUTPUT_DIR]   (default: resources/sounds of this checkout)
"""

import math
import os
import sys
import wave

RATE = 11025
PEAK = 0.8


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def tone(freq, seconds, partials=((1.0, 1.0),), attack=0.005, release=0.01, decay=None):
    """A tone with the given (multiple, amplitude) partials and a smooth envelope;
    decay (seconds) makes it die away exponentially like a struck bar."""
    n = int(round(seconds * RATE))
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(a * math.sin(2 * math.pi * freq * m * t) for m, a in partials)
        env = 1.0
        if attack > 0 and t < attack:
            env = t / attack
        left = seconds - t
        if release > 0 and left < release:
            env = min(env, left / release)
        if decay:
            env *= math.exp(-t / decay)
        out.append(v * env)
    return out


def sweep(f0, f1, seconds, decay):
    """A falling or rising sine whose frequency glides from f0 to f1."""
    n = int(round(seconds * RATE))
    out, phase = [], 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        env = math.exp(-(i / RATE) / decay) * min(1.0, i / (0.003 * RATE))
        out.append(math.sin(phase) * env)
    return out


def click(freq, seconds):
    """A very short knock: a few cycles of a quickly damped sine."""
    return tone(freq, seconds, partials=((1.0, 1.0), (1.5, 0.3)), attack=0.0005,
                release=0.002, decay=seconds / 4)


def mix(*parts):
    """Lays (offset seconds, samples) parts over each other."""
    end = max(int(round(off * RATE)) + len(s) for off, s in parts)
    out = [0.0] * end
    for off, s in parts:
        start = int(round(off * RATE))
        for i, v in enumerate(s):
            out[start + i] += v
    return out


def normalise(samples):
    peak = max(abs(v) for v in samples) or 1.0
    return [v * PEAK / peak for v in samples]


def bell(freq, seconds):
    return tone(freq, seconds, partials=((1.0, 1.0), (2.0, 0.45), (2.76, 0.3), (5.4, 0.12)),
                attack=0.002, release=0.03, decay=0.28)


def cuckoo_note(freq, seconds):
    return tone(freq, seconds, partials=((1.0, 1.0), (2.0, 0.15), (3.0, 0.05)),
                attack=0.025, release=0.06)


SOUNDS = {
    # 11 alarm "BEEP": three short beeps.
    11: lambda: mix(*[(k * 0.16, tone(1000, 0.09, partials=((1, 1.0), (3, 0.2)))) for k in range(3)]),
    # 12 something dropped onto the calendar: a falling plop.
    12: lambda: sweep(620, 180, 0.14, 0.06),
    # 13 alarm "CHIME": ding-dong.
    13: lambda: mix((0.0, bell(659.25, 0.5)), (0.38, bell(523.25, 0.55))),
    # 14 menu command: a click.
    14: lambda: click(2000, 0.03),
    # 15 menu opened: a lighter, higher click.
    15: lambda: click(3100, 0.02),
    # 16 alarm "CUKOO": the two falling notes of the call.
    16: lambda: mix((0.0, cuckoo_note(740, 0.2)), (0.27, cuckoo_note(587.33, 0.34))),
    # 17 day selected: a tick.
    17: lambda: click(1500, 0.015),
    # 18 spare interface sound: a double click.
    18: lambda: mix((0.0, click(2400, 0.012)), (0.06, click(2400, 0.012))),
    # 19 window opened: a rising two-note blip.
    19: lambda: mix((0.0, tone(880, 0.05)), (0.055, tone(1318.5, 0.06))),
}


def to_u8(samples):
    return bytes(max(0, min(255, int(round(v * 127)) + 128)) for v in samples)


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(to_u8(normalise(samples)))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = argv[1] if len(argv) > 1 else os.path.join(here, "..", "..", "resources", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for number, make in sorted(SOUNDS.items()):
        samples = make()
        if len(samples) >= RATE:
            raise SystemExit("sound %d is not under one second" % number)
        write(os.path.join(out_dir, "sound%d.wav" % number), samples)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
