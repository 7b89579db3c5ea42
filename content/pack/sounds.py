"""Sound recipes: effects are sox synth chains, music loops are note patterns rendered here."""
import math
import struct
import wave

RATE = 22050

# The mix: the game plays effects over the music at full volume, so the files carry the
# levels. The music's peak plus three effects at their peak stay under full scale
# (0.3 + 3 x 0.18 = 0.84), with room for the MP3 encoder's overshoot.
MUSIC_PEAK = 0.3
EFFECT_PEAK_DB = -15  # 0.18 of full scale

# name -> sox effect chain after "sox -n -r RATE -c 1 out"
EFFECTS = {
    "click": "synth 0.06 sine 1400 fade 0 0.06 0.05 vol 0.6",
    "crash_2": "synth 0.6 brownnoise synth 0.6 sine amod 30 fade 0 0.6 0.5 vol 0.9",
    "plus_one_1": "synth 0.09 square 880 : synth 0.14 square 1320 fade 0 0.14 0.1 vol 0.35",
    "coin_collect_one_2": "synth 0.07 sine 1568 : synth 0.18 sine 2093 fade 0 0.18 0.15 vol 0.6",
    "coins_reward": "synth 0.08 sine 1047 : synth 0.08 sine 1319 : synth 0.08 sine 1568 : synth 0.3 sine 2093 fade 0 0.3 0.25 vol 0.6",
    "shop_item_unlock": "synth 0.12 triangle 523 : synth 0.12 triangle 659 : synth 0.12 triangle 784 : synth 0.4 triangle 1047 fade 0 0.4 0.3 vol 0.7",
    "coin_touch": "synth 0.12 sine 2637 fade 0 0.12 0.1 vol 0.5",
    "share_shutter": "synth 0.03 whitenoise : synth 0.05 whitenoise vol 0.2 : synth 0.04 whitenoise fade 0 0.04 0.03 vol 0.8",
    "bar_fill": "synth 0.8 sine 300-1200 fade 0 0.8 0.1 vol 0.4",
    "bar_fill_complete": "synth 0.1 square 784 : synth 0.1 square 988 : synth 0.45 square 1175 fade 0 0.45 0.35 vol 0.3",
    "my_video_fly": "synth 0.5 sine 400-1600 tremolo 20 60 fade 0 0.5 0.2 vol 0.5",
    "my_video_upload_dissolve_2": "synth 0.7 pinknoise band 2000 800 fade 0.05 0.7 0.5 vol 0.8",
}

NOTES = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def freq(note):
    if note == "-":
        return 0.0
    name, octave = note[:-1], int(note[-1])
    return 440.0 * 2 ** ((NOTES[name] + 12 * (octave + 1) - 69) / 12)


# name -> (tempo in beats per minute, melody, bass), one token per eighth note
MUSIC = {
    "bg_poseling dash4_slow": (112,
        "E5 G5 A5 G5 E5 D5 C5 D5 E5 G5 A5 C6 A5 G5 E5 - F5 A5 C6 A5 F5 E5 D5 E5 G5 E5 D5 C5 D5 - C5 -",
        "C3 C3 G3 G3 A2 A2 E3 E3 F2 F2 C3 C3 G2 G2 G2 G2"),
    "bg_menu_2": (96,
        "C5 E5 G5 E5 A4 C5 E5 C5 F4 A4 C5 A4 G4 B4 D5 B4 C5 E5 G5 C6 A5 G5 E5 C5 F5 E5 D5 C5 D5 - C5 -",
        "C3 C3 A2 A2 F2 F2 G2 G2 C3 C3 A2 A2 F2 F2 G2 G2"),
    "bg_menu_coinstube": (132,
        "G5 G5 E5 G5 A5 G5 E5 C5 D5 E5 G5 E5 D5 C5 D5 - G5 G5 E5 G5 C6 B5 A5 G5 A5 G5 E5 D5 C5 - C5 -",
        "C3 G2 C3 G2 F2 C3 F2 C3 C3 G2 C3 G2 F2 G2 C3 C3"),
}


def render_music(name, out_wav):
    bpm, melody, bass = MUSIC[name]
    eighth = 60.0 / bpm / 2
    mel = melody.split()
    bas = bass.split()
    total = int(len(mel) * eighth * RATE)
    samples = [0.0] * total
    def add(f, start, dur, amp, kind):
        if f <= 0:
            return
        n0, n = int(start * RATE), int(dur * RATE)
        for i in range(n):
            if n0 + i >= total:
                break
            t = i / RATE
            env = min(1.0, i / 200.0) * math.exp(-3.0 * t / dur)
            ph = (f * t) % 1.0
            v = (1 if ph < 0.5 else -1) * 0.5 if kind == "sq" else 4 * abs(ph - 0.5) - 1
            samples[n0 + i] += amp * env * v
    for k, n in enumerate(mel):
        add(freq(n), k * eighth, eighth * 0.95, 0.22, "sq")
    for k, n in enumerate(bas):
        add(freq(n), k * eighth * 2, eighth * 1.9, 0.35, "tri")
    # soft kick on every beat
    for k in range(0, len(mel), 2):
        n0 = int(k * eighth * RATE)
        for i in range(int(0.08 * RATE)):
            if n0 + i < total:
                t = i / RATE
                samples[n0 + i] += 0.4 * math.sin(2 * math.pi * (110 - 600 * t) * t) * math.exp(-30 * t)
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = MUSIC_PEAK / peak * 32767
    with wave.open(out_wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * scale)) for s in samples))
