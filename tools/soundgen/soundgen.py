#!/usr/bin/env python3
"""Writes the game's twelve sound clips as WAV files, synthesised from tones and noise.

Usage: python3 tools/soundgen/soundgen.py [--out assets/sounds]

Each clip is 44.1 kHz, mono, 16-bit, named after its constant of the game's sound list (COIN.wav, ...), and
normalised to the same quiet peak (kPeak) so that three clips at full volume still sum below full scale.
The output is deterministic (every noise source has its own fixed seed); the clips are committed under
assets/sounds/, so the game never needs this tool to run. Standard library only.
"""

import argparse
import math
import os
import random
import struct
import wave

SAMPLE_RATE = 44100
PEAK = 0.3  # linear peak of every clip, about -10.5 dBFS
FADE_SECONDS = 0.004  # fades at both ends keep the clips free of clicks


def silence(seconds):
    return [0.0] * int(seconds * SAMPLE_RATE)


def mix_into(target, source, start_seconds=0.0, gain=1.0):
    """Adds `source` into `target` from `start_seconds` on, growing `target` as needed."""
    start = int(start_seconds * SAMPLE_RATE)
    end = start + len(source)
    if end > len(target):
        target.extend([0.0] * (end - len(target)))
    for i, sample in enumerate(source):
        target[start + i] += sample * gain
    return target


def envelope(samples, attack, decay_rate):
    """A linear attack of `attack` seconds, then an exponential decay of `decay_rate` per second."""
    out = []
    attack_samples = max(int(attack * SAMPLE_RATE), 1)
    for i, sample in enumerate(samples):
        t = i / SAMPLE_RATE
        level = min(i / attack_samples, 1.0) * math.exp(-decay_rate * max(t - attack, 0.0))
        out.append(sample * level)
    return out


def tone(frequency, seconds, shape="sine", sweep_to=None):
    """A tone, optionally sweeping exponentially to `sweep_to` Hz over its length."""
    count = int(seconds * SAMPLE_RATE)
    out = []
    phase = 0.0
    for i in range(count):
        progress = i / max(count - 1, 1)
        f = frequency if sweep_to is None else frequency * (sweep_to / frequency) ** progress
        phase += 2.0 * math.pi * f / SAMPLE_RATE
        if shape == "sine":
            out.append(math.sin(phase))
        elif shape == "square":
            # A soft square: the sum of the first three odd harmonics.
            out.append(math.sin(phase) + math.sin(3 * phase) / 3 + math.sin(5 * phase) / 5)
        elif shape == "triangle":
            out.append(2.0 / math.pi * math.asin(math.sin(phase)))
    return out


def noise(seconds, seed, cutoff=None):
    """White noise, low-passed by a one-pole filter at `cutoff` Hz when given."""
    rng = random.Random(seed)
    out = [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * SAMPLE_RATE))]
    if cutoff is None:
        return out
    alpha = 1.0 - math.exp(-2.0 * math.pi * cutoff / SAMPLE_RATE)
    state = 0.0
    filtered = []
    for sample in out:
        state += alpha * (sample - state)
        filtered.append(state)
    return filtered


def partials(frequencies, seconds, decay_rate):
    """Inharmonic partials, as a struck metal or glass would ring; higher partials fade faster."""
    out = silence(seconds)
    for index, frequency in enumerate(frequencies):
        ring = envelope(tone(frequency, seconds), 0.001, decay_rate * (1.0 + 0.5 * index))
        mix_into(out, ring, 0.0, 1.0 / (index + 1))
    return out


def band_noise(seconds, seed, low, high):
    """White noise kept between `low` and `high` Hz: the difference of two one-pole low-passes of one noise."""
    return [a - b for a, b in zip(noise(seconds, seed, cutoff=high), noise(seconds, seed, cutoff=low))]


def knock(frequency, seconds, seed, noise_gain):
    """A knock on wood: the strike's bright, noisy click, then the block's two damped modes (the second
    inharmonic and fading faster), the first dropping slightly in pitch."""
    decay_rate = 6.0 / seconds
    body = envelope(tone(frequency, seconds, sweep_to=frequency * 0.8), 0.001, decay_rate)
    mix_into(body, envelope(tone(frequency * 2.76, seconds), 0.0005, decay_rate * 2.5), 0.0, 0.6)
    click = envelope(band_noise(0.03, seed, 1000, 7000), 0.0003, 120.0)
    return mix_into(body, click, 0.0, noise_gain)


def fireworks():
    out = silence(1.4)
    rng = random.Random(11)
    for burst in range(5):
        start = 0.05 + burst * 0.22 + rng.uniform(0.0, 0.05)
        crack = envelope(noise(0.35, 100 + burst, cutoff=rng.uniform(1500, 4000)), 0.002, 14.0)
        mix_into(out, crack, start)
        for _ in range(12):
            sparkle = envelope(noise(0.03, rng.randrange(1 << 30)), 0.001, 120.0)
            mix_into(out, sparkle, start + rng.uniform(0.05, 0.4), 0.5)
    return out


def wall_destruction():
    # The crash and the debris carry the sound; the low thump under them stays moderate, since it would
    # otherwise take the whole peak and leave the crash quiet after normalising.
    crash = envelope(noise(0.7, 21, cutoff=1500), 0.003, 7.0)
    thump = envelope(tone(70, 0.4, sweep_to=45), 0.002, 10.0)
    debris = envelope(noise(0.5, 22, cutoff=2500), 0.05, 9.0)
    return mix_into(mix_into(crash, thump, 0.0, 0.4), debris, 0.08, 0.6)


def saw_destruction():
    ring = partials([830, 1247, 1733, 2412], 0.8, 6.0)
    screech = envelope(tone(2200, 0.25, shape="triangle", sweep_to=900), 0.002, 10.0)
    grit = envelope(noise(0.3, 31, cutoff=5000), 0.001, 18.0)
    return mix_into(mix_into(ring, screech, 0.0, 0.5), grit, 0.0, 0.6)


def chisel_destruction():
    snap = envelope(noise(0.15, 41, cutoff=6000), 0.0005, 40.0)
    fall = envelope(tone(900, 0.6, shape="triangle", sweep_to=180), 0.005, 5.0)
    clang = partials([1320, 1980, 2870], 0.5, 9.0)
    return mix_into(mix_into(snap, fall, 0.02, 0.8), clang, 0.0, 0.5)


def notes(frequencies, spacing, length, shape, decay_rate):
    out = silence(spacing * len(frequencies) + length)
    for index, frequency in enumerate(frequencies):
        mix_into(out, envelope(tone(frequency, length, shape=shape), 0.005, decay_rate), index * spacing)
    return out


def victory():
    # C5 E5 G5 C6, the last one held.
    out = notes([523.25, 659.25, 783.99], 0.12, 0.3, "square", 8.0)
    return mix_into(out, envelope(tone(1046.5, 0.7, shape="square"), 0.005, 3.5), 0.36)


def lootbox():
    out = notes([587.33, 880.0], 0.09, 0.25, "triangle", 10.0)
    shimmer = envelope(noise(0.3, 61, cutoff=7000), 0.01, 12.0)
    return mix_into(out, shimmer, 0.1, 0.25)


def lootbox_jackpot():
    out = notes([523.25, 659.25, 783.99, 1046.5, 1318.5], 0.08, 0.35, "triangle", 6.0)
    for index, frequency in enumerate([2093.0, 2637.0, 3136.0]):
        mix_into(out, envelope(tone(frequency, 0.3), 0.002, 14.0), 0.45 + index * 0.07, 0.35)
    return out


def coin():
    # B5 then E6, the classic pick-up interval of a fourth.
    out = envelope(tone(987.77, 0.08, shape="square"), 0.002, 20.0)
    return mix_into(out, envelope(tone(1318.5, 0.22, shape="square"), 0.002, 14.0), 0.06)


def spiral_merge():
    whoosh = envelope(noise(0.45, 121, cutoff=1800), 0.15, 6.0)
    rise = envelope(tone(260, 0.45, shape="triangle", sweep_to=780), 0.05, 5.0)
    pop = envelope(tone(1040, 0.12), 0.002, 30.0)
    return mix_into(mix_into(whoosh, rise, 0.0, 0.6), pop, 0.38, 0.7)


# The game's sound list, in its order, with the clip that stands for each constant.
SOUNDS = [
    ("FIREWORKS", fireworks),
    ("WALL_DESTRUCTION", wall_destruction),
    ("SAW_DESTRUCTION", saw_destruction),
    ("CHISEL_DESTRUCTION", chisel_destruction),
    ("VICTORY", victory),
    ("LOOTBOX", lootbox),
    ("LOOTBOX_JACKPOT", lootbox_jackpot),
    ("COIN", coin),
    ("WOOD_IMPACT_LIGHT", lambda: knock(620, 0.12, 81, 1.0)),
    ("WOOD_IMPACT_MEDIUM", lambda: knock(410, 0.18, 91, 1.2)),
    ("WOOD_IMPACT_HEAVY", lambda: mix_into(knock(220, 0.3, 101, 1.4), envelope(noise(0.25, 102, cutoff=600), 0.002, 14.0), 0.0, 0.5)),
    ("SPIRAL_MERGE", spiral_merge),
]


def finish(samples):
    """Fades both ends and scales the clip to PEAK."""
    fade = int(FADE_SECONDS * SAMPLE_RATE)
    count = len(samples)
    for i in range(min(fade, count)):
        samples[i] *= i / fade
        samples[count - 1 - i] *= i / fade
    peak = max(abs(s) for s in samples) or 1.0
    return [s * PEAK / peak for s in samples]


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32768, min(32767, round(s * 32767)))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        out.writeframes(frames)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default_out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sounds")
    parser.add_argument("--out", default=os.path.normpath(default_out), help="folder for the WAV files")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in SOUNDS:
        samples = finish(make())
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, samples)
        print(f"{path}: {len(samples) / SAMPLE_RATE:.2f} s")


if __name__ == "__main__":
    main()
