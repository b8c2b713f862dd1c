#!/usr/bin/env python3
"""Generates the game's sound clips into content/sounds/ (Python 3 standard library only).

Every clip is mono, 22050 Hz, 16-bit PCM, made from sine tones, simple envelopes and seeded
noise, so a run always writes the same bytes:
  music             a cheerful 4.4 s loop (bass, chord plucks, a short tune)
  click             a short soft pop for buttons
  close             a falling blip for closing panels
  coin              a two-note chime for gold and gems
  new_part          a rising arpeggio when the gym grows a new part
  equipment_appear  a whoosh and a thump when equipment is placed

Usage: python3 tools/make_sounds.py [output directory]   (default: content/sounds)
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(track, clip, at_seconds, gain=1.0):
    start = int(at_seconds * RATE)
    if len(track) < start + len(clip):
        track.extend([0.0] * (start + len(clip) - len(track)))
    for i, s in enumerate(clip):
        track[start + i] += s * gain


def tone(freq, seconds, attack=0.005, decay=None, harmonics=((1, 1.0),), sweep_to=None):
    """A tone with an attack ramp and an exponential decay (time constant `decay` seconds)."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if sweep_to is None else freq + (sweep_to - freq) * (i / n)
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        # Never end on a jump: fade the last 5 ms.
        env *= min(1.0, (n - i) / (0.005 * RATE))
        out.append(env * sum(a * math.sin(k * phase) for k, a in harmonics))
    return out


def noise(seconds, rng, decay, smooth=0.0):
    out = []
    last = 0.0
    n = int(seconds * RATE)
    for i in range(n):
        t = i / RATE
        raw = rng.uniform(-1.0, 1.0)
        last = last * smooth + raw * (1.0 - smooth)
        out.append(last * math.exp(-t / decay) * min(1.0, (n - i) / (0.005 * RATE)))
    return out


def normalize(track, peak):
    top = max(1e-9, max(abs(s) for s in track))
    return [s * peak / top for s in track]


def write(directory, name, track):
    path = os.path.join(directory, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in track))
    return path


def note(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12.0)


BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05))
PLUCK = ((1, 1.0), (2, 0.5), (3, 0.25))


def make_click():
    t = tone(1400, 0.05, attack=0.001, decay=0.012, harmonics=((1, 1.0), (2.7, 0.3)))
    mix_into(t, noise(0.02, random.Random(1), 0.004), 0, 0.25)
    return normalize(t, 0.6)


def make_close():
    return normalize(tone(760, 0.14, attack=0.002, decay=0.06, harmonics=PLUCK, sweep_to=360), 0.55)


def make_coin():
    t = silence(0.0)
    mix_into(t, tone(note(14), 0.08, attack=0.002, decay=0.05, harmonics=BELL), 0.0)
    mix_into(t, tone(note(19), 0.34, attack=0.002, decay=0.11, harmonics=BELL), 0.07)
    return normalize(t, 0.6)


def make_new_part():
    t = silence(0.0)
    for i, semis in enumerate((3, 7, 10, 15)):  # C, E, G, C
        mix_into(t, tone(note(semis), 0.32, attack=0.003, decay=0.12, harmonics=BELL), i * 0.09)
    mix_into(t, tone(note(22), 0.4, attack=0.004, decay=0.16, harmonics=BELL), 0.36, 0.7)
    return normalize(t, 0.65)


def make_equipment_appear():
    rng = random.Random(7)
    t = silence(0.0)
    mix_into(t, noise(0.22, rng, 0.09, smooth=0.85), 0.0, 0.6)
    mix_into(t, tone(150, 0.22, attack=0.002, decay=0.06, harmonics=((1, 1.0), (2, 0.3)), sweep_to=70), 0.16)
    mix_into(t, tone(note(10), 0.2, attack=0.003, decay=0.07, harmonics=BELL), 0.2, 0.35)
    return normalize(t, 0.65)


def make_music():
    bpm = 110.0
    beat = 60.0 / bpm
    bars = 2
    length = bars * 4 * beat
    track = silence(length)
    # I - vi - IV - V in C, one chord per two beats.
    chords = [(-9, -5, -2), (-12, -9, -5), (-16, -12, -9), (-14, -10, -7)]
    bass = [-21, -24, -28, -26]
    for i in range(8):
        chord = chords[i // 2]
        t0 = i * beat
        mix_into(track, tone(note(bass[i // 2]), beat * 0.9, attack=0.01, decay=0.25, harmonics=PLUCK), t0, 0.55)
        for semis in chord:
            mix_into(track, tone(note(semis + 12), beat * 0.45, attack=0.004, decay=0.09, harmonics=PLUCK),
                     t0 + beat * 0.5, 0.16)
    melody = [(0, 3), (0.5, 7), (1, 10), (1.5, 7), (2, 12), (3, 10), (4, 7), (4.5, 5), (5, 3), (5.5, 5),
              (6, 7), (7, 3)]
    for at, semis in melody:
        mix_into(track, tone(note(semis), beat * 0.5, attack=0.006, decay=0.14, harmonics=BELL), at * beat, 0.3)
    # Soft hats on the off-beats keep it moving.
    rng = random.Random(3)
    for i in range(16):
        if i % 2 == 1:
            mix_into(track, noise(0.04, rng, 0.008), i * beat / 2, 0.12)
    track = track[:int(length * RATE)]
    return normalize(track, 0.7)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    directory = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "sounds")
    os.makedirs(directory, exist_ok=True)
    clips = {
        "music": make_music,
        "click": make_click,
        "close": make_close,
        "coin": make_coin,
        "new_part": make_new_part,
        "equipment_appear": make_equipment_appear,
    }
    for name, make in clips.items():
        path = write(directory, name, make())
        print(f"{os.path.normpath(path)}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
