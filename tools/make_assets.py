#!/usr/bin/env python3
"""Generates the pictures and sounds of the bundled default game, of the
tutorial's game and of the end-to-end test games, and the program's icon.

Only the standard library is used: PNGs are written with zlib and struct,
WAVs with the wave module; the music is turned into Ogg Vorbis by sox when it
is installed (a WAV is kept otherwise). Every output is a pure function of
this file, so running it again reproduces the committed files byte for byte.

Usage: tools/make_assets.py [--check]
  --check   regenerate into memory and report files that differ, write nothing
"""

import math
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_GAME = ROOT / "games" / "default" / "data"
TUTORIAL_GAME = ROOT / "games" / "tutorial" / "data"
TEST_GAMES = ROOT / "tests" / "games"
ICONS = ROOT / "packaging" / "icons"
ICON_SIZES = (16, 32, 48, 64, 128, 256)


# --------------------------------------------------------------------------
# Pictures


class Canvas:
    """An RGBA picture with straight (not premultiplied) alpha."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = bytearray(width * height * 4)

    def put(self, x, y, rgba):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 4
            self.pixels[i:i + 4] = bytes(clamp_byte(c) for c in rgba)

    def fill_rect(self, left, top, width, height, rgba):
        x0, x1 = max(0, left), min(self.width, left + width)
        if x0 >= x1:
            return
        row = bytes(clamp_byte(c) for c in rgba) * (x1 - x0)
        for y in range(max(0, top), min(self.height, top + height)):
            i = (y * self.width + x0) * 4
            self.pixels[i:i + len(row)] = row

    def paint(self, left, top, width, height, shader, samples=4):
        """Fills a region from shader(u, v) -> (r, g, b, a) or None, where
        (u, v) is the point in region pixels. Each pixel averages
        samples x samples points, so edges come out smooth."""
        for y in range(height):
            for x in range(width):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(samples):
                    for sx in range(samples):
                        u = x + (sx + 0.5) / samples
                        v = y + (sy + 0.5) / samples
                        colour = shader(u, v)
                        if colour is None:
                            continue
                        r, g, b, a = colour
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
                n = samples * samples
                alpha = acc[3] / n
                if alpha <= 0:
                    self.put(left + x, top + y, (0, 0, 0, 0))
                    continue
                self.put(left + x, top + y,
                         (acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], alpha))


def clamp_byte(value):
    return max(0, min(255, int(round(value))))


def png_bytes(canvas):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    stride = canvas.width * 4
    raw = bytearray()
    for y in range(canvas.height):
        raw.append(0)  # filter type None: simple and deterministic
        raw += canvas.pixels[y * stride:(y + 1) * stride]
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def star_shader(size, points=5, inner=0.45, colour=(255, 244, 200)):
    c = size / 2.0
    outer_r = size / 2.0 - 1

    def shade(u, v):
        dx, dy = u - c, v - c
        r = math.hypot(dx, dy)
        angle = math.atan2(dy, dx) + math.pi / 2
        sector = (angle % (2 * math.pi / points)) / (2 * math.pi / points)
        edge = outer_r * (inner + (1 - inner) * abs(1 - 2 * sector) ** 1.6)
        if r > edge:
            return None
        warm = mix(colour, (255, 255, 255), max(0.0, 1 - r / (outer_r * 0.5)))
        return warm + (255,)

    return shade


def glow_shader(size):
    c = size / 2.0

    def shade(u, v):
        r = math.hypot(u - c, v - c) / c
        if r >= 1:
            return None
        return (255, 255, 255, 255 * (1 - r) ** 1.5)

    return shade


def gem_shader(size, base):
    c = size / 2.0
    light = mix(base, (255, 255, 255), 0.65)
    dark = mix(base, (0, 0, 0), 0.55)

    def shade(u, v):
        dx, dy = (u - c) / (c - 2), (v - c) / (c - 2)
        # An octagonal cut: inside both the square and the diamond.
        if max(abs(dx), abs(dy)) > 0.82 or abs(dx) + abs(dy) > 1.15:
            return None
        if abs(dx) + abs(dy) < 0.45:  # the table facet
            return mix(base, light, 0.5) + (255,)
        facet = 0.5 + 0.5 * (-dx - dy) / max(1e-6, abs(dx) + abs(dy))
        return mix(dark, light, facet) + (255,)

    return shade


def rounded_rect_shader(width, height, radius, fill, border, border_width=3):
    def shade(u, v):
        x = min(u, width - u)
        y = min(v, height - v)
        if x < radius and y < radius:
            d = radius - math.hypot(radius - x, radius - y)
        else:
            d = min(x, y)
        if d < 0:
            return None
        return border if d < border_width else fill

    return shade


def ring_shader(size, inner, outer, colour):
    c = size / 2.0

    def shade(u, v):
        r = math.hypot(u - c, v - c)
        return colour if inner <= r <= outer else None

    return shade


def default_atlas():
    """The scene's pictures; positions match the texture block of AllLua.lua."""
    atlas = Canvas(256, 256)
    top, bottom = (12, 16, 48), (92, 44, 96)
    for y in range(128):
        atlas.fill_rect(0, y, 8, 1, mix(top, bottom, y / 127.0) + (255,))
    atlas.paint(16, 0, 32, 32, star_shader(32))
    atlas.paint(48, 0, 64, 64, glow_shader(64), samples=2)
    atlas.paint(112, 0, 48, 48, gem_shader(48, (220, 40, 60)))
    atlas.paint(160, 0, 48, 48, gem_shader(48, (40, 200, 90)))
    atlas.paint(208, 0, 48, 48, gem_shader(48, (50, 110, 235)))
    return atlas


def default_ui():
    ui = Canvas(256, 128)
    ui.paint(0, 0, 160, 64,
             rounded_rect_shader(160, 64, 12, (18, 52, 64, 215), (120, 220, 230, 255)),
             samples=2)
    for x in range(160):
        t = x / 159.0
        ui.fill_rect(x, 70, 1, 16, mix((250, 200, 60), (240, 90, 40), t) + (255,))
    for y in range(64):
        for x in range(64):
            stripe = ((x + y) // 8) % 2
            ui.put(160 + x, y, (250, 250, 250, 255) if stripe else (220, 60, 70, 255))
    ui.paint(176, 70, 48, 48, ring_shader(48, 17, 22, (255, 255, 255, 255)))
    return ui


def test_atlas():
    """Solid squares and a ring for the pixel and hit tests."""
    atlas = Canvas(64, 64)
    for i, colour in enumerate([(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]):
        atlas.fill_rect(16 * i, 0, 16, 16, colour + (255,))
    # Ring around the centre (15.5, 15.5) of the 32x32 cell at (0, 16):
    # opaque for pixel centres between 7.5 and 14.5 away, transparent elsewhere.
    for y in range(32):
        for x in range(32):
            r = math.hypot(x - 15.5, y - 15.5)
            if 7.5 <= r <= 14.5:
                atlas.put(x, 16 + y, (255, 255, 255, 255))
    atlas.fill_rect(32, 16, 16, 16, (255, 255, 255, 255))
    return atlas


def tutorial_room():
    """The study of docs/tutorial.md: a wall with a note and a window, a
    table, a wooden floor. Flat colours, so the picture stays small."""
    room = Canvas(640, 480)
    room.fill_rect(0, 0, 640, 250, (64, 80, 98, 255))          # wall
    room.fill_rect(0, 250, 640, 72, (56, 70, 86, 255))         # wainscot
    room.fill_rect(0, 248, 640, 4, (88, 104, 120, 255))        # rail
    room.fill_rect(0, 322, 640, 10, (40, 40, 48, 255))         # skirting board
    for y in range(332, 480):                                  # floor planks
        seam = (y - 332) % 30 < 2
        room.fill_rect(0, y, 640, 1, (84, 54, 33, 255) if seam else (110, 72, 44, 255))
    for k, y in enumerate(range(334, 480, 30)):                # plank ends
        room.fill_rect(90 + 170 * (k % 3), y, 2, 28, (84, 54, 33, 255))
    room.fill_rect(400, 70, 160, 160, (190, 180, 160, 255))    # window frame
    room.fill_rect(410, 80, 140, 140, (18, 28, 60, 255))       # night outside
    room.fill_rect(476, 80, 8, 140, (190, 180, 160, 255))
    room.fill_rect(410, 146, 140, 8, (190, 180, 160, 255))
    for x, y in [(430, 100), (520, 95), (455, 175), (530, 190), (500, 125)]:
        room.fill_rect(x, y, 2, 2, (230, 230, 250, 255))
    room.fill_rect(40, 60, 220, 150, (232, 224, 200, 255))     # the note
    room.fill_rect(40, 206, 220, 4, (200, 190, 166, 255))
    room.fill_rect(140, 300, 200, 16, (96, 58, 34, 255))       # table top
    room.fill_rect(140, 300, 200, 2, (130, 86, 52, 255))
    room.fill_rect(150, 316, 12, 104, (80, 48, 28, 255))       # legs
    room.fill_rect(318, 316, 12, 104, (80, 48, 28, 255))
    return room


def lamp_shader(shade):
    """A table lamp in a 64 x 112 cell: shade, stem and base."""
    bronze = (120, 90, 50)

    def shade_at(u, v):
        if 8 <= v <= 44:  # the shade widens from 24 to 56 pixels
            half = 12 + 16 * (v - 8) / 36
            if abs(u - 32) <= half:
                return mix(shade, (255, 255, 255), 0.25) if v > 40 else shade
        if 44 < v <= 100 and abs(u - 32) <= 2:
            return bronze
        if 100 < v <= 110 and ((u - 32) / 20) ** 2 + ((v - 105) / 5) ** 2 <= 1:
            return bronze
        return None

    return lambda u, v: (None if shade_at(u, v) is None else shade_at(u, v) + (255,))


def tutorial_objects():
    atlas = Canvas(256, 128)
    atlas.paint(0, 0, 64, 112, lamp_shader((150, 140, 120)))   # lamp_off.png
    atlas.paint(64, 0, 64, 112, lamp_shader((255, 226, 140)))  # lamp_on.png
    atlas.paint(128, 0, 128, 128, glow_shader(128), samples=2)  # glow.png
    return atlas


# --------------------------------------------------------------------------
# Sounds


def app_icon(size):
    """The program's icon: a gem and a star of the default game on a tile of
    its night sky."""
    top, bottom = (12, 16, 48), (92, 44, 96)
    radius = size * 0.2
    star_size, star_left, star_top = size * 0.36, size * 0.58, size * 0.05
    gem_size, gem_left, gem_top = size * 0.64, size * 0.12, size * 0.3
    star = star_shader(star_size)
    gem = gem_shader(gem_size, (50, 110, 235))

    def inside(u, v, left, top_, extent):
        return 0 <= u - left < extent and 0 <= v - top_ < extent

    def shade(u, v):
        x, y = min(u, size - u), min(v, size - v)
        if x < radius and y < radius and math.hypot(radius - x, radius - y) > radius:
            return None
        if inside(u, v, star_left, star_top, star_size):
            colour = star(u - star_left, v - star_top)
            if colour is not None:
                return colour
        if inside(u, v, gem_left, gem_top, gem_size):
            colour = gem(u - gem_left, v - gem_top)
            if colour is not None:
                return colour
        return mix(top, bottom, v / size) + (255,)

    icon = Canvas(size, size)
    icon.paint(0, 0, size, size, shade)
    return icon


def wav_bytes(samples, rate):
    path = Path(tempfile.mkdtemp()) / "sound.wav"
    try:
        with wave.open(str(path), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(rate)
            out.writeframes(b"".join(struct.pack("<h", clamp_sample(s)) for s in samples))
        return path.read_bytes()
    finally:
        shutil.rmtree(path.parent)


def clamp_sample(value):
    return max(-32767, min(32767, int(round(value * 32767))))


def click_samples(rate, seconds, pitch):
    n = int(round(rate * seconds))
    return [0.6 * math.sin(2 * math.pi * pitch * (i / rate) * (1 + 0.5 * i / n)) *
            (1 - i / n) ** 2 for i in range(n)]


def music_samples(rate):
    """Eight seconds of a soft pentatonic arpeggio that loops cleanly."""
    notes = [0, 4, 7, 9, 12, 9, 7, 4, 2, 5, 9, 12, 14, 12, 9, 5]
    step = 0.5
    base = 220.0
    out = [0.0] * int(rate * step * len(notes))
    for k, semitone in enumerate(notes):
        f = base * 2 ** (semitone / 12.0)
        start = int(k * step * rate)
        length = int(step * rate * 1.6)
        for i in range(length):
            j = (start + i) % len(out)
            t = i / rate
            env = min(1.0, t / 0.02) * math.exp(-3.0 * t)
            out[j] += 0.25 * env * (math.sin(2 * math.pi * f * t) +
                                    0.3 * math.sin(4 * math.pi * f * t))
    return out


def ogg_bytes(wav):
    """Ogg Vorbis through sox, or None when sox is missing. -R keeps sox's
    random numbers (the Ogg serial number) the same on every run."""
    sox = shutil.which("sox")
    if sox is None:
        return None
    folder = Path(tempfile.mkdtemp())
    try:
        (folder / "in.wav").write_bytes(wav)
        subprocess.run([sox, "-R", "-q", str(folder / "in.wav"), "-C", "0",
                        str(folder / "out.ogg")], check=True)
        return (folder / "out.ogg").read_bytes()
    finally:
        shutil.rmtree(folder)


# --------------------------------------------------------------------------


def outputs():
    files = {
        DEFAULT_GAME / "Textures" / "atlas.png": png_bytes(default_atlas()),
        DEFAULT_GAME / "Textures" / "ui.png": png_bytes(default_ui()),
        DEFAULT_GAME / "sounds" / "click.wav": wav_bytes(click_samples(22050, 0.12, 880), 22050),
        TUTORIAL_GAME / "Textures" / "room.png": png_bytes(tutorial_room()),
        TUTORIAL_GAME / "Textures" / "objects.png": png_bytes(tutorial_objects()),
        TUTORIAL_GAME / "sounds" / "switch.wav": wav_bytes(click_samples(11025, 0.08, 1400), 11025),
        TEST_GAMES / "drawing" / "data" / "Textures" / "atlas.png": png_bytes(test_atlas()),
        # 2000 samples at 8000 Hz: exactly 250 ms.
        TEST_GAMES / "drawing" / "data" / "sounds" / "click.wav":
            wav_bytes(click_samples(8000, 0.25, 440), 8000),
    }
    for size in ICON_SIZES:
        files[ICONS / f"{size}.png"] = png_bytes(app_icon(size))
    music = wav_bytes(music_samples(22050), 22050)
    ogg = ogg_bytes(music)
    if ogg is not None:
        files[DEFAULT_GAME / "sounds" / "music.ogg"] = ogg
    else:
        files[DEFAULT_GAME / "sounds" / "music.wav"] = music
    return files


def main(argv):
    check = "--check" in argv[1:]
    differing = []
    for path, data in outputs().items():
        if check:
            if not path.exists() or path.read_bytes() != data:
                differing.append(path)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        print(f"{path.relative_to(ROOT)}  {len(data)} bytes")
    for path in differing:
        print(f"differs: {path.relative_to(ROOT)}")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
