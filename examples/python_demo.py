#!/usr/bin/env python3
"""A three-frame animation made through the Python binding.

    ORVANE_LIBRARY=build/release/liborvane.so PYTHONPATH=bindings/python \
        python3 examples/python_demo.py [OUT.gif] [PICTURE.png|.bmp ...]

Without pictures it draws three colour-bar frames itself (as BMP files, so
it needs nothing beyond Python). It writes the animation to OUT.gif
(default: python_demo.gif), reads it back and shows what the object reports.
"""

import os
import struct
import sys
import tempfile

import orvane


def write_bars_bmp(path, width, height, colours):
    """A 24-bit BMP of vertical bars, one per (r, g, b) colour."""
    row_size = (width * 3 + 3) & ~3
    pixels = bytearray()
    for _ in range(height):  # rows go bottom-up; every row is the same here
        row = bytearray()
        for x in range(width):
            r, g, b = colours[x * len(colours) // width]
            row += bytes((b, g, r))
        pixels += row + bytes(row_size - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def demo_pictures(folder):
    bars = [(255, 0, 0), (255, 200, 0), (0, 160, 0), (0, 90, 255)]
    paths = []
    for shift in range(3):
        path = os.path.join(folder, "bars%d.bmp" % shift)
        write_bars_bmp(path, 64, 32, bars[shift:] + bars[:shift])
        paths.append(path)
    return paths


def main(argv):
    out = argv[1] if len(argv) > 1 else "python_demo.gif"
    with tempfile.TemporaryDirectory() as folder:
        pictures = argv[2:] or demo_pictures(folder)

        with orvane.Gif() as gif:
            print(gif.Version)
            gif.ColorDepth = 4
            for path in pictures:
                index = gif.AddFrame()
                gif.FrameHandle[index] = orvane.load_bitmap(path)  # the object takes the handle over
                gif.Delay[index] = 50  # hundredths of a second
            gif.LoopCount = 0  # loop for ever
            data = gif.GIFData  # bytes
            with open(out, "wb") as f:
                f.write(data)
            print("wrote %s: %d frames, %d bytes" % (out, gif.FrameCount, len(data)))

            try:
                gif.Delay[gif.FrameCount] = 10  # one past the last frame
            except orvane.OrvaneError as e:
                print("as expected: %s (0x%08X)" % (e, e.hresult))

    with orvane.Gif() as back, open(out, "rb") as f:
        back.ReadStream(f.read())
        sizes = ["%dx%d" % (back.FrameWidth[i], back.FrameHeight[i]) for i in range(back.FrameCount)]
        print("read back: %d frames (%s), colour depth %d, delays %s" % (
            back.FrameCount, ", ".join(sizes), back.ColorDepth,
            [back.Delay[i] for i in range(back.FrameCount)]))


if __name__ == "__main__":
    main(sys.argv)
