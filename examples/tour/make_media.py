#!/usr/bin/env python3
"""Writes the tour's media: its pictures, the animated windmill, the chime,
the short video and the Flash movie (run from anywhere; the files go beside
this script). Everything is drawn here from numbers, so the tour holds no
file made elsewhere. Needs only Python's standard library, and
gst-launch-1.0 (gstreamer1.0-tools, with the -good plug-ins) for the video.

    python3 examples/tour/make_media.py
"""
import math
import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The tour's palette (also used by RUNTIME.PUB).
NAVY = (31, 58, 95)
ORANGE = (232, 119, 46)
PAPER = (244, 241, 234)
SKY_TOP = (120, 176, 226)
SKY_LOW = (206, 228, 246)
GRASS = (92, 150, 84)
GRASS_FAR = (132, 178, 110)
SUN = (250, 196, 60)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


# --- PNG ---------------------------------------------------------------------

def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a); 4x supersampled by the caller's shapes."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(inside, x, y, n=4):
    """The share of pixel (x, y) that `inside(px, py)` covers (n x n samples)."""
    hits = 0
    for i in range(n):
        for j in range(n):
            if inside(x + (i + 0.5) / n, y + (j + 0.5) / n):
                hits += 1
    return hits / (n * n)


def over(base, colour, alpha):
    """`colour` laid over the RGBA `base` with `alpha`."""
    r, g, b, a = base
    a0 = a / 255
    out_a = alpha + a0 * (1 - alpha)
    if out_a == 0:
        return (0, 0, 0, 0)
    mixed = [(c * alpha + bc * a0 * (1 - alpha)) / out_a for c, bc in zip(colour, (r, g, b))]
    return tuple(round(v) for v in mixed) + (round(out_a * 255),)


def star_points(cx, cy, outer, inner, n=5):
    pts = []
    for k in range(2 * n):
        r = outer if k % 2 == 0 else inner
        angle = -math.pi / 2 + k * math.pi / n
        pts.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return pts


def in_polygon(pts, x, y):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def landscape(width, height):
    """A small landscape: sky, sun, two hills and a tree; opaque."""
    def pixel(x, y):
        p = mix(SKY_TOP, SKY_LOW, y / height) + (255,)
        sun = lambda px, py: (px - width * 0.74) ** 2 + (py - height * 0.3) ** 2 < (height * 0.16) ** 2
        far = lambda px, py: py > height * 0.62 - height * 0.12 * math.sin(px / width * math.pi * 1.3 + 0.4)
        near = lambda px, py: py > height * 0.78 - height * 0.1 * math.cos(px / width * math.pi * 2.2)
        trunk = lambda px, py: abs(px - width * 0.26) < width * 0.015 and height * 0.5 < py < height * 0.74
        crown = lambda px, py: (px - width * 0.26) ** 2 + (py - height * 0.45) ** 2 < (height * 0.13) ** 2
        for inside, colour in ((sun, SUN), (far, GRASS_FAR), (trunk, (110, 80, 50)),
                               (crown, (60, 120, 64)), (near, GRASS)):
            c = coverage(inside, x, y)
            if c:
                p = over(p, colour, c)
        return p
    return pixel


def sticker(shape, colour, edge):
    """A shape filled with `colour` and framed with `edge`, transparent around."""
    def pixel(x, y):
        c = coverage(shape, x, y)
        if not c:
            return (0, 0, 0, 0)
        # A pixel fully inside whose neighbours (2 px away) are inside too is fill.
        inner = coverage(lambda px, py: all(shape(px + dx, py + dy) for dx, dy in
                                            ((2.2, 0), (-2.2, 0), (0, 2.2), (0, -2.2))), x, y)
        p = over((0, 0, 0, 0), edge, c)
        return over(p, colour, inner) if inner else p
    return pixel


def pictures():
    folder = os.path.join(HERE, "images")
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "landscape.png"), 120, 75, landscape(120, 75))
    write_png(os.path.join(folder, "splash.png"), 320, 200, landscape(320, 200))
    r = 36
    write_png(os.path.join(folder, "sun.png"), 80, 80,
              sticker(lambda x, y: (x - 40) ** 2 + (y - 40) ** 2 < r * r, SUN, (196, 120, 20)))
    moon = lambda x, y: (x - 40) ** 2 + (y - 40) ** 2 < r * r and (x - 56) ** 2 + (y - 30) ** 2 > 30 ** 2
    write_png(os.path.join(folder, "moon.png"), 80, 80, sticker(moon, (196, 206, 230), (90, 104, 150)))
    star = star_points(40, 42, 38, 16)
    write_png(os.path.join(folder, "star.png"), 80, 80,
              sticker(lambda x, y: in_polygon(star, x, y), ORANGE, (150, 64, 20)))


# --- animated GIF ------------------------------------------------------------

def lzw(pixels, min_size=8):
    """GIF's variable-width LZW of a frame's palette indexes."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    table = {(i,): i for i in range(clear)}
    size, next_code = min_size + 1, end + 1
    bits, nbits, data = 0, 0, bytearray()

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    run = ()
    for p in pixels:
        longer = run + (p,)
        if longer in table:
            run = longer
            continue
        emit(table[run])
        if next_code < 4096:
            table[longer] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            size, next_code = min_size + 1, end + 1
        run = (p,)
    emit(table[run])
    emit(end)
    if nbits:
        data.append(bits & 0xFF)
    return bytes(data)


def gif_frames(frames, width, height, palette, delay_cs):
    """An animated GIF of frames of palette indexes, looping for ever."""
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0)
    out += b"".join(bytes(c) for c in palette) + b"\x00\x00\x00" * (256 - len(palette))
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for pixels in frames:
        out += b"\x21\xf9\x04\x04" + struct.pack("<H", delay_cs) + b"\x00\x00"
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        data = lzw(pixels)
        out += b"\x08"
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            out += bytes([len(block)]) + block
        out += b"\x00"
    return out + b"\x3b"


def windmill():
    size, count = 96, 12
    palette = [(255, 255, 255), NAVY, ORANGE, (200, 190, 170), (120, 100, 80), SKY_LOW, GRASS]
    frames = []
    for f in range(count):
        turn = f * (math.pi / 2) / count
        pixels = []
        for y in range(size):
            for x in range(size):
                px, py = x + 0.5, y + 0.5
                colour = 5 if py < 80 else 6
                if abs(px - 48) < 7 + (py - 40) * 0.12 and 40 < py < 86:
                    colour = 4  # the tower
                dx, dy = px - 48, py - 38
                for k in range(4):
                    a = turn + k * math.pi / 2
                    along = dx * math.cos(a) + dy * math.sin(a)
                    across = -dx * math.sin(a) + dy * math.cos(a)
                    if 8 < along < 40 and 0 < across < 9:
                        colour = 2 if 1 < across < 8 and along < 39 else 1  # a sail, framed
                    elif 0 < along < 40 and abs(across) < 1.2:
                        colour = 1  # its spar
                if math.hypot(dx, dy) <= 4:
                    colour = 1  # the hub
                pixels.append(colour)
        frames.append(pixels)
    with open(os.path.join(HERE, "images", "windmill.gif"), "wb") as f:
        f.write(gif_frames(frames, size, size, palette, 8))


# --- sound -------------------------------------------------------------------

def chime():
    rate, seconds = 22050, 0.7
    samples = bytearray()
    for i in range(int(rate * seconds)):
        t = i / rate
        v = sum(a * math.sin(2 * math.pi * f * t) for f, a in ((880, 0.5), (1320, 0.3), (1760, 0.15)))
        v *= math.exp(-t * 5) * min(1, t * 200)
        samples += struct.pack("<h", round(v * 20000))
    folder = os.path.join(HERE, "media")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "chime.wav"), "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt "
                + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
                + b"data" + struct.pack("<I", len(samples)) + samples)


# --- video -------------------------------------------------------------------

def video():
    """Four seconds of a bouncing ball with a tone: VP8 and Vorbis in WebM."""
    out = os.path.join(HERE, "media", "clip.webm")
    subprocess.run(["gst-launch-1.0", "-q",
                    "videotestsrc", "pattern=ball", "num-buffers=60", "!",
                    "video/x-raw,width=240,height=180,framerate=15/1", "!",
                    "vp8enc", "deadline=1", "target-bitrate=120000", "!", "queue", "!", "mux.",
                    "audiotestsrc", "wave=sine", "freq=440", "volume=0.2", "samplesperbuffer=2205", "num-buffers=40", "!",
                    "audio/x-raw,rate=22050,channels=1", "!", "audioconvert", "!",
                    "vorbisenc", "quality=0.1", "!", "queue", "!", "mux.",
                    "webmmux", "name=mux", "!", "filesink", "location=" + out], check=True)


# --- Flash movie -------------------------------------------------------------

# The SWF tags come from the Flash cases' movie writer (tag by tag, ours).
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "publications", "flash"))
from make_movies import get_url, rectangle, tag  # noqa: E402


def flash_movie():
    """A bar chart that grows bar by bar, then tells the publication it has
    played once more (an FSCommand that runs a script) and starts again."""
    width, height, count = 280, 180, 8
    frames = []
    for i in range(count):
        h = 30 + i * 16
        colour = ORANGE if i % 2 else NAVY
        frames.append(rectangle(i + 1, 20 + i * 32, height - 16 - h, 24, h, colour) + tag(1))
    frames.append(tag(12, get_url("FSCommand:tavrin", 'Math "[FlashRounds]+1" "0" "[FlashRounds]"') + b"\x00")
                  + tag(1))
    bits = "{:05b}".format(16) + "".join("{:016b}".format(v) for v in (0, width * 20, 0, height * 20))
    bits += "0" * (-len(bits) % 8)
    body = int(bits, 2).to_bytes(len(bits) // 8, "big") + struct.pack("<HH", 6 * 256, len(frames))
    body += tag(69, struct.pack("<I", 0)) + tag(9, bytes(PAPER)) + b"".join(frames) + tag(0)
    folder = os.path.join(HERE, "media")
    with open(os.path.join(folder, "chart.swf"), "wb") as f:
        f.write(b"FWS" + bytes([8]) + struct.pack("<I", 8 + len(body)) + body)


if __name__ == "__main__":
    pictures()
    windmill()
    chime()
    flash_movie()
    video()
