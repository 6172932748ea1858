"""Times Pillow's open + fast octree quantize of one PNG, best CPU time of 20
runs, and prints it beside our best CPU time for the same job (milliseconds).
Usage: picture_intake_pillow.py PNG OURS_MS"""
import statistics
import sys
import time

from PIL import Image


def main(path, ours):
    times = []
    for _ in range(20):
        start = time.process_time()
        with Image.open(path) as picture:
            picture.quantize(256, method=Image.Quantize.FASTOCTREE)
        times.append((time.process_time() - start) * 1000.0)
    best = min(times)
    print(f"PNG photo 1920x1080 to 8 bits, CPU time: orvane best {ours:.1f} ms, "
          f"Pillow open+quantize best {best:.1f} ms (median {statistics.median(times):.1f} ms), "
          f"Pillow/orvane {best / ours:.2f}x")


if __name__ == "__main__":
    main(sys.argv[1], float(sys.argv[2]))
