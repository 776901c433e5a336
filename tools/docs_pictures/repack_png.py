#!/usr/bin/env python3
"""Repacks a frame the game grabbed (8-bit RGBA PNG) as an 8-bit RGB PNG with
each row's filter chosen by the smallest sum of its bytes and deflate at its
best, so that a page's picture stays small. The screen shows no alpha: the
frame's alpha channel is dropped.

    tools/docs_pictures/repack_png.py IN.png OUT.png
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    pos = len(SIGNATURE)
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, width, height, bpp):
    stride = width * bpp
    rows = []
    prior = bytearray(stride)
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        row = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                row[i] = (row[i] + row[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + prior[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + prior[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                up_left = prior[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + paeth(left, prior[i], up_left)) & 0xFF
        elif kind != 0:
            raise ValueError("unknown row filter %d" % kind)
        rows.append(row)
        prior = row
    return rows


def filtered(row, prior, bpp):
    """The row under each of the five filters."""
    n = len(row)
    left = bytes(bpp) + bytes(row[:n - bpp])
    up_left = bytes(bpp) + bytes(prior[:n - bpp])
    yield 0, bytes(row)
    yield 1, bytes((row[i] - left[i]) & 0xFF for i in range(n))
    yield 2, bytes((row[i] - prior[i]) & 0xFF for i in range(n))
    yield 3, bytes((row[i] - ((left[i] + prior[i]) >> 1)) & 0xFF for i in range(n))
    yield 4, bytes((row[i] - paeth(left[i], prior[i], up_left[i])) & 0xFF for i in range(n))


def cost(data):
    return sum(b if b < 128 else 256 - b for b in data)


def repack(data):
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG file")
    header, packed = None, b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            packed += body
    if not header:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("only 8-bit RGB or RGBA without interlace")
    bpp = 4 if colour == 6 else 3
    rows = unfilter(zlib.decompress(packed), width, height, bpp)
    out = bytearray()
    prior = bytes(width * 3)
    for row in rows:
        rgb = bytes(row) if bpp == 3 else bytes(b for i, b in enumerate(row) if i % 4 != 3)
        kind, best = min(filtered(rgb, prior, 3), key=lambda f: cost(f[1]))
        out.append(kind)
        out += best
        prior = rgb

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(out), 9)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        with open(argv[1], "rb") as f:
            data = repack(f.read())
    except (OSError, ValueError, zlib.error) as e:
        print("%s: %s" % (argv[1], e), file=sys.stderr)
        return 1
    with open(argv[2], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
