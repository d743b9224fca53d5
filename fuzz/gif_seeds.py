#!/usr/bin/env python3
"""Writes the hand-made GIF seeds of fuzz/corpus/vgif/: local colour maps, interlacing,
pictures larger than the screen, at and past the viewer's size limit, extension blocks,
several images and indices past the end of a colour map. Usage: fuzz/gif_seeds.py [DIR]"""
import os
import struct
import sys

MIN_CODE_SIZE = 8       # every index a literal of 9 bits
CODES_PER_CLEAR = 250   # a clear code before the table could widen the codes


def lzw(indices):
    clear, end = 1 << MIN_CODE_SIZE, (1 << MIN_CODE_SIZE) + 1
    codes = []
    for i, v in enumerate(indices):
        if i % CODES_PER_CLEAR == 0:
            codes.append(clear)
        codes.append(v)
    codes.append(end)
    bits, nbits, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << nbits
        nbits += MIN_CODE_SIZE + 1
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    data = bytearray([MIN_CODE_SIZE])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        data += bytes([len(chunk)]) + chunk
    return data + b"\x00"


def colour_map(colours):
    size_bits = max(1, (len(colours) - 1).bit_length())
    padded = list(colours) + [(0, 0, 0)] * ((1 << size_bits) - len(colours))
    return size_bits - 1, b"".join(bytes(c) for c in padded)


def interlaced_rows(height):
    rows = []
    for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)):
        rows += range(start, height, step)
    return rows


def image(width, height, pixel, left=0, top=0, interlace=False, local=None):
    flags = 0x40 if interlace else 0
    table = b""
    if local:
        bits, table = colour_map(local)
        flags |= 0x80 | bits
    order = interlaced_rows(height) if interlace else range(height)
    indices = [pixel(x, y) for y in order for x in range(width)]
    return b"\x2c" + struct.pack("<4HB", left, top, width, height, flags) + table + lzw(indices)


def gif(width, height, blocks, colours=None):
    flags = 0
    table = b""
    if colours:
        bits, table = colour_map(colours)
        flags = 0x80 | 0x70 | bits
    return b"GIF89a" + struct.pack("<2H3B", width, height, flags, 0, 0) + table + b"".join(blocks) + b"\x3b"


SIXTEEN = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
           (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
           (255, 85, 255), (255, 255, 85), (255, 255, 255)]
ODD = [(200, 10, 10), (250, 250, 100), (60, 60, 60), (10, 10, 120), (90, 240, 240)]


def stripes(x, y):
    return (x + 2 * y) % 16


GRAPHIC_CONTROL = b"\x21\xf9\x04\x05\x0a\x00\x03\x00"
COMMENT = b"\x21\xfe\x05seeds\x00"
APPLICATION = b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"

SEEDS = {
    "local_map.gif": gif(24, 12, [image(24, 12, stripes, local=SIXTEEN)], colours=[(0, 0, 0), (255, 255, 255)]),
    "local_map_only.gif": gif(9, 9, [image(9, 9, lambda x, y: (x * y) % 5, local=ODD)]),
    "interlaced.gif": gif(20, 37, [image(20, 37, stripes, interlace=True)], colours=SIXTEEN),
    "interlaced_local.gif": gif(13, 11, [image(13, 11, lambda x, y: (x + y) % 5, interlace=True, local=ODD)], colours=SIXTEEN),
    "past_the_map.gif": gif(16, 2, [image(16, 2, lambda x, y: x * 16)], colours=ODD),
    "wider_than_screen.gif": gif(700, 3, [image(700, 3, stripes)], colours=SIXTEEN),
    "taller_than_screen.gif": gif(2, 500, [image(2, 500, stripes, interlace=True)], colours=SIXTEEN),
    "at_the_limit.gif": gif(4096, 1, [image(4096, 1, stripes)], colours=SIXTEEN),
    "past_the_limit.gif": gif(4097, 1, [image(4097, 1, stripes)], colours=SIXTEEN),
    "larger_than_its_screen.gif": gif(8, 4, [image(30, 20, stripes, left=5, top=3)], colours=SIXTEEN),
    "extensions_and_frames.gif": gif(10, 10, [APPLICATION, COMMENT, GRAPHIC_CONTROL, image(10, 10, stripes),
                                              GRAPHIC_CONTROL, image(4, 4, lambda x, y: 15, left=2, top=2,
                                                                     local=SIXTEEN)], colours=SIXTEEN),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "vgif")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
