"""Times the Python imaging library's fast octree quantize of one picture.

Prints the best and the median of 30 runs in milliseconds, in the same terms
as bench_colour's BM_ConvertToPaletted8bit (quantize and map every pixel).
"""
import statistics
import sys
import time

from PIL import Image


def main(path):
    picture = Image.open(path)
    picture.load()
    times = []
    for _ in range(30):
        start = time.perf_counter()
        picture.quantize(256, method=Image.Quantize.FASTOCTREE)
        times.append((time.perf_counter() - start) * 1000.0)
    print(f"PIL_FastOctree256  {picture.size[0]}x{picture.size[1]}  "
          f"best {min(times):.1f} ms  median {statistics.median(times):.1f} ms")


if __name__ == "__main__":
    main(sys.argv[1])
