#!/usr/bin/python3
"""Writes a small seed corpus of varied GIFs for the reader's fuzz target."""
import io
import os
import sys

from PIL import Image

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def save(name, frames, **kw):
    buf = io.BytesIO()
    frames[0].save(buf, "GIF", save_all=len(frames) > 1, append_images=frames[1:], **kw)
    with open(os.path.join(out, name), "wb") as f:
        f.write(buf.getvalue())


def pattern(w, h, mode, colours, seed):
    im = Image.new(mode, (w, h))
    im.putdata([((x * 7 + y * 13 + seed) * 31 // 5) % colours for y in range(h) for x in range(w)])
    if mode == "P":
        im.putpalette([(i * 37 + seed) % 256 for i in range(3 * colours)])
    return im


save("one_bit.gif", [pattern(13, 5, "P", 2, 1)])
save("sixteen.gif", [pattern(9, 9, "P", 16, 2)], interlace=True)
save("anim.gif", [pattern(8, 6, "P", 256, s) for s in range(3)], loop=3, duration=70,
     disposal=2, transparency=4, comment=b"seed, with; punctuation")
save("big_palette.gif", [pattern(40, 30, "P", 256, 9)])
# Hand-made edge cases.
with open(os.path.join(out, "tiny87a.gif"), "wb") as f:
    f.write(bytes.fromhex("474946383761" "01000100800000" "000000ffffff"
                          "2c00000000010001000002024401003b"))
