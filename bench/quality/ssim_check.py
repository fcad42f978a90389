#!/usr/bin/python3
"""Holds bench_quality's structural similarity to scikit-image's own.

    ssim_check.py WORK

Reads WORK/lightness/*.txt (a line per pattern: its mode, the SSIM that
bench_quality worked out, the width and height of the cells the picture
covers, then their lightness values row by row; the first line is the
reference) and works each SSIM out again with
skimage.metrics.structural_similarity(data_range=100, gaussian_weights=True,
sigma=1.5, use_sample_covariance=False). Prints the largest difference and
fails above 1e-6.
"""
import glob
import sys

import numpy as np
from skimage.metrics import structural_similarity


def main(work):
    largest, count = 0.0, 0
    for path in sorted(glob.glob(f"{work}/lightness/*.txt")):
        with open(path) as lines:
            rows = [line.split() for line in lines]
        def plane(row):
            width, height = int(row[2]), int(row[3])
            return np.array(row[4:], dtype=np.float64).reshape(height, width)
        reference = plane(rows[0])
        for row in rows[1:]:
            pattern = plane(row)
            ssim = structural_similarity(reference, pattern, data_range=100,
                                         gaussian_weights=True, sigma=1.5,
                                         use_sample_covariance=False)
            largest = max(largest, abs(ssim - float(row[1])))
            count += 1
    print(f"SSIM of {count} patterns against scikit-image's: "
          f"largest difference {largest:.2e}")
    return 0 if count and largest <= 1e-6 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
