#!/usr/bin/env python3
"""Writes the tiny Flash movies of the Flash cases (run from this folder).

SWF 8, uncompressed, ActionScript 2 frame actions only: the movies are ours,
written tag by tag here (tests/support/swf_writer.cpp does the same for the
unit tests).
"""
import struct


def tag(code, body=b""):
    if len(body) < 0x3F:
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 0x3F, len(body)) + body


def push_string(s):
    body = b"\x00" + s.encode() + b"\x00"
    return b"\x96" + struct.pack("<H", len(body)) + body


def get_url(url, target):
    body = url.encode() + b"\x00" + target.encode() + b"\x00"
    return b"\x83" + struct.pack("<H", len(body)) + body


class Bits:
    """Bits written high bit first, as SWF packs its records."""

    def __init__(self):
        self.bits = ""

    def put(self, value, count):
        self.bits += "{:0{}b}".format(value & ((1 << count) - 1), count) if count else ""

    def bytes(self):
        padded = self.bits + "0" * (-len(self.bits) % 8)
        return int(padded, 2).to_bytes(len(padded) // 8, "big") if padded else b""


def signed_bits(v):
    n = 1
    while not -(1 << (n - 1)) <= v < (1 << (n - 1)):
        n += 1
    return n


def rect_record(x, y, w, h):
    values = (x * 20, (x + w) * 20, y * 20, (y + h) * 20)
    n = max(signed_bits(v) for v in values)
    b = Bits()
    b.put(n, 5)
    for v in values:
        b.put(v, n)
    return b.bytes()


def rectangle(shape_id, x, y, w, h, rgb):
    """DefineShape with one solid fill, and PlaceObject2 at depth shape_id."""
    body = struct.pack("<H", shape_id) + rect_record(x, y, w, h)
    body += b"\x01\x00" + bytes(rgb) + b"\x00"  # one solid fill, no line styles
    b = Bits()
    b.put(1, 4)
    b.put(0, 4)
    b.put(0b000101, 6)  # style change: fill style 1, move to
    m = max(signed_bits(x * 20), signed_bits(y * 20))
    b.put(m, 5)
    b.put(x * 20, m)
    b.put(y * 20, m)
    b.put(1, 1)
    for dx, dy in ((w * 20, 0), (0, h * 20), (-w * 20, 0), (0, -h * 20)):
        n = max(2, signed_bits(dx), signed_bits(dy))
        b.put(0b11, 2)  # straight edge
        b.put(n - 2, 4)
        b.put(0, 1)  # not a general line
        b.put(1 if dx == 0 else 0, 1)  # vertical
        b.put(dy if dx == 0 else dx, n)
    b.put(0, 6)  # end of shape
    body += b.bytes()
    return tag(2, body) + tag(26, b"\x02" + struct.pack("<HH", shape_id, shape_id))


def movie(width, height, fps, frames, background=(255, 255, 255), shapes=b""):
    """frames: a list of action byte strings, one per frame."""
    # The frame size: 5-bit field size, then four 16-bit values in twips.
    bits = "{:05b}".format(16) + "".join("{:016b}".format(v) for v in (0, width * 20, 0, height * 20))
    bits += "0" * (-len(bits) % 8)
    rect = int(bits, 2).to_bytes(len(bits) // 8, "big")
    body = rect + struct.pack("<HH", int(fps * 256), len(frames))
    body += tag(69, struct.pack("<I", 0))
    body += tag(9, bytes(background))
    body += shapes
    for actions in frames:
        if actions:
            body += tag(12, actions + b"\x00")
        body += tag(1)
    body += tag(0)
    return b"FWS" + bytes([8]) + struct.pack("<I", 8 + len(body)) + body


def main():
    first = (get_url("FSCommand:tavrin", 'SetVar "[x]" "1"')
             + get_url("FSCommand:score", "12,a b")
             + push_string("greeting") + push_string("hello") + b"\x1d")
    for case in ("fscommand", "enhanced_security"):
        with open(case + "/movie.swf", "wb") as f:
                f.write(movie(200, 150, 10, [first, b"", b"", b"", b"\x07"], background=(0, 0, 255),
                          shapes=rectangle(1, 50, 40, 100, 70, (255, 0, 0))))
    # Twenty frames at 20 a second: only the last one, reached by playing
    # for a second, sends its FSCommand.
    last = get_url("FSCommand:tavrin", 'SetVar "[Reached]" "20"')
    with open("playing/movie.swf", "wb") as f:
        f.write(movie(200, 150, 20, [b""] * 19 + [last], background=(0, 0, 255),
                      shapes=rectangle(1, 50, 40, 100, 70, (255, 0, 0))))


if __name__ == "__main__":
    main()
