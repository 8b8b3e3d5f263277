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


def movie(width, height, fps, frames):
    """frames: a list of action byte strings, one per frame."""
    # The frame size: 5-bit field size, then four 16-bit values in twips.
    bits = "{:05b}".format(16) + "".join("{:016b}".format(v) for v in (0, width * 20, 0, height * 20))
    bits += "0" * (-len(bits) % 8)
    rect = int(bits, 2).to_bytes(len(bits) // 8, "big")
    body = rect + struct.pack("<HH", int(fps * 256), len(frames))
    body += tag(69, struct.pack("<I", 0))
    body += tag(9, bytes([255, 255, 255]))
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
    with open("fscommand/movie.swf", "wb") as f:
        f.write(movie(200, 150, 10, [first, b"", b"", b"", b"\x07"]))


if __name__ == "__main__":
    main()
