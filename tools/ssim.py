#!/usr/bin/python3
"""Structural similarity (SSIM) of two pictures of the same size, as Wang et al. define it: on the
luma, with an 11 x 11 Gaussian window of sigma 1.5, K1 = 0.01, K2 = 0.03, the mean over the picture.

    tools/ssim.py A.png B.png [--min 0.99]

prints the SSIM; with --min, exits 1 when it is below. Debian's python3-pil reads the pictures and
python3-numpy does the sums.
"""
import argparse
import sys

import numpy as np
from PIL import Image


def read_png(path):
    with Image.open(path) as image:
        return np.asarray(image.convert("RGB"), dtype=np.float64)


def luma(picture):
    if picture.shape[2] < 3:
        return picture[:, :, 0]
    return 0.299 * picture[:, :, 0] + 0.587 * picture[:, :, 1] + 0.114 * picture[:, :, 2]


def gaussian_filter(image, size=11, sigma=1.5):
    """The 'valid' part of a separable Gaussian filter: no padding at the edges."""
    taps = np.exp(-((np.arange(size) - size // 2) ** 2) / (2.0 * sigma * sigma))
    taps /= taps.sum()
    rows = sum(taps[k] * image[:, k:image.shape[1] - size + 1 + k] for k in range(size))
    return sum(taps[k] * rows[k:rows.shape[0] - size + 1 + k, :] for k in range(size))


def ssim(a, b):
    c1, c2 = (0.01 * 255) ** 2, (0.03 * 255) ** 2
    mu_a, mu_b = gaussian_filter(a), gaussian_filter(b)
    var_a = gaussian_filter(a * a) - mu_a * mu_a
    var_b = gaussian_filter(b * b) - mu_b * mu_b
    cov = gaussian_filter(a * b) - mu_a * mu_b
    s = ((2 * mu_a * mu_b + c1) * (2 * cov + c2)) / ((mu_a ** 2 + mu_b ** 2 + c1) * (var_a + var_b + c2))
    return float(s.mean())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--min", type=float, help="exit 1 when the SSIM is below this")
    args = parser.parse_args()
    try:
        a, b = read_png(args.first), read_png(args.second)
    except (OSError, ValueError) as e:
        print(f"ssim: {e}", file=sys.stderr)
        return 2
    if a.shape[:2] != b.shape[:2]:
        print(f"ssim: the pictures differ in size: {a.shape[1]}x{a.shape[0]} and {b.shape[1]}x{b.shape[0]}",
              file=sys.stderr)
        return 2
    value = ssim(luma(a), luma(b))
    print(f"{value:.5f}")
    return 1 if args.min is not None and value < args.min else 0


if __name__ == "__main__":
    sys.exit(main())
