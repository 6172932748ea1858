"""Times the Python imaging library's BILINEAR and BICUBIC resize of one picture.

Prints, for each filter and target size, the best and the median of 50 runs in
milliseconds, in the same terms as bench_transforms' BM_ResampleStretch (a new
true-colour picture of the target size from the source picture).
"""
import statistics
import sys
import time

from PIL import Image


def main(path):
    picture = Image.open(path).convert("RGB")
    picture.load()
    for name, method in (("BILINEAR", Image.BILINEAR), ("BICUBIC", Image.BICUBIC)):
        for size in ((320, 240), (1280, 960)):
            times = []
            for _ in range(50):
                start = time.perf_counter()
                picture.resize(size, method)
                times.append((time.perf_counter() - start) * 1000.0)
            print(f"PIL_{name} {size[0]}x{size[1]} best {min(times):.3f} median {statistics.median(times):.3f}")


if __name__ == "__main__":
    main(sys.argv[1])
