"""The typical request made with the Python imaging library, beside ours.

Draws the picture bench_typical_request makes (200 x 50 paletted, web-safe
palette, a rectangle, an ellipse, a line and "Hello, world 12345" at 16
pixels in the same Liberation face) and saves it as GIF to memory, in a loop.
Reads bench_typical_request's JSON results and prints both rates and the
ratios: ours single-threaded against the peer, and two threads against one.
"""
import io
import json
import subprocess
import sys
import time

from PIL import Image, ImageDraw, ImageFont


def web_safe_palette():
    levels = [0, 0x33, 0x66, 0x99, 0xCC, 0xFF]
    palette = []
    for r in levels:
        for g in levels:
            for b in levels:
                palette += [r, g, b]
    return palette + [0] * (768 - len(palette))


def main(results_path):
    face = subprocess.run(["fc-match", "-f", "%{file}", "Liberation Sans"], capture_output=True,
                          text=True, check=True).stdout
    font = ImageFont.truetype(face, 16)
    palette = web_safe_palette()
    white = 215

    def request():
        image = Image.new("P", (200, 50), white)
        image.putpalette(palette)
        draw = ImageDraw.Draw(image)
        draw.rectangle((5, 5, 59, 44), outline=2)
        draw.ellipse((70, 5, 129, 44), outline=12)
        draw.line((135, 5, 194, 44), fill=180)
        draw.text((10, 15), "Hello, world 12345", fill=0, font=font)
        out = io.BytesIO()
        image.save(out, "GIF")
        return out.getbuffer().nbytes

    best = 0.0
    for _ in range(5):
        count, start = 0, time.perf_counter()
        while time.perf_counter() - start < 0.5:
            request()
            count += 1
        best = max(best, count / (time.perf_counter() - start))

    with open(results_path) as f:
        results = json.load(f)["benchmarks"]

    def rate(threads):
        runs = [r for r in results if r["name"].startswith("BM_TypicalRequest")
                and r.get("threads") == threads and r.get("run_type", "iteration") == "iteration"]
        return max(r["items_per_second"] for r in runs)

    one, two = rate(1), rate(2)
    print(f"typical request: ours 1 thread {one:,.0f}/s, 2 threads {two:,.0f}/s; "
          f"Pillow {best:,.0f}/s (GIF {request()} bytes)")
    print(f"ours / Pillow = {one / best:.1f} (target 5.0); 2 threads / 1 = {two / one:.2f} (target 1.8)")


if __name__ == "__main__":
    main(sys.argv[1])
