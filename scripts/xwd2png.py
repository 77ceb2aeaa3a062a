#!/usr/bin/env python3
"""Turns an X window dump (xwd) of a true-colour display into a PNG.

    xwd -silent -id WINDOW | scripts/xwd2png.py OUT.png

Only the standard library: scripts/screens needs no image package beside xwd.
"""
import struct
import sys
import zlib

Z_PIXMAP = 2


def channel_byte(mask, bytes_per_pixel, lsb_first):
    """Where in a pixel's bytes the 8-bit channel of `mask` sits."""
    shift = (mask & -mask).bit_length() - 1
    if mask >> shift != 0xFF or shift % 8:
        raise ValueError("channel mask %#x is not a whole byte" % mask)
    index = shift // 8
    return index if lsb_first else bytes_per_pixel - 1 - index


def convert(dump):
    # The header is always written most significant byte first; the pixels follow the
    # byte order the header names.
    (header_size, _version, pixmap_format, _depth, width, height, _xoffset, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask,
     blue_mask, _bits_per_rgb, _entries, ncolors) = struct.unpack_from(">20I", dump)
    if pixmap_format != Z_PIXMAP or bits_per_pixel not in (24, 32):
        raise ValueError("only 24- and 32-bit ZPixmap dumps are handled (format %d, %d bits)"
                         % (pixmap_format, bits_per_pixel))
    bpp = bits_per_pixel // 8
    lsb_first = byte_order == 0
    where = [channel_byte(m, bpp, lsb_first) for m in (red_mask, green_mask, blue_mask)]
    pixels = dump[header_size + 12 * ncolors:]
    if len(pixels) < bytes_per_line * height:
        raise ValueError("the dump is cut short")

    rows = bytearray()
    rgb = bytearray(3 * width)
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + bpp * width]
        for c, at in enumerate(where):
            rgb[c::3] = line[at::bpp]
        rows += b"\0" + rgb

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 6))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: xwd -silent -id WINDOW | xwd2png.py OUT.png")
    dump = sys.stdin.buffer.read()
    try:
        png = convert(dump)
    except (ValueError, struct.error) as e:
        sys.exit("xwd2png: %s" % e)
    with open(sys.argv[1], "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
