#!/usr/bin/env python3
"""Draws the plots of a gym-sim run from the CSV files it wrote in DIR:

    python3 tools/plot_sim.py DIR

gold_per_second.png and total_level.png (per policy over time, the mean over seeds),
purchase_gaps.png (the gaps between purchases, per policy) and income_shares.png (where the gold
came from). Needs python3-matplotlib (Debian); exits 3 without it. Draws off screen (Agg).
"""

import collections
import csv
import pathlib
import sys


def read(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def series_by_policy(rows, column, bucket_minutes):
    """policy -> sorted [(hours, mean of column)] over buckets of bucket_minutes and all seeds."""
    by = collections.defaultdict(lambda: collections.defaultdict(list))
    for r in rows:
        if r[column] == "":
            continue
        bucket = int(float(r["hours"]) * 60.0 // bucket_minutes)
        by[r["policy"]][bucket].append(float(r[column]))
    return {
        p: [((b + 0.5) * bucket_minutes / 60.0, sum(v) / len(v)) for b, v in sorted(points.items())]
        for p, points in by.items()
    }


def main():
    if len(sys.argv) != 2:
        print("usage: plot_sim.py DIR", file=sys.stderr)
        return 2
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("plot_sim: matplotlib is not installed (apt-get install python3-matplotlib)", file=sys.stderr)
        return 3
    out = pathlib.Path(sys.argv[1])
    series = read(out / "series.csv")
    for column, name, title, log, bucket in [
        ("gold_per_s", "gold_per_second.png", "gold per second (half-hour means over seeds)", True, 30),
        ("total_level", "total_level.png", "total level of the current world (mean over seeds)", False, 1),
    ]:
        fig, ax = plt.subplots(figsize=(8, 4.5))
        for policy, points in series_by_policy(series, column, bucket).items():
            ax.plot([h for h, _ in points], [v for _, v in points], label=policy, linewidth=1.2)
        ax.set_xlabel("hours since the first start")
        ax.set_title(title)
        if log:
            ax.set_yscale("log")
        ax.grid(alpha=0.3)
        ax.legend(fontsize=8)
        fig.tight_layout()
        fig.savefig(out / name, dpi=100)
        plt.close(fig)

    gaps = collections.defaultdict(list)
    for r in read(out / "purchases.csv"):
        if r["gap_s"]:
            gaps[r["policy"]].append(max(float(r["gap_s"]), 0.01))
    fig, ax = plt.subplots(figsize=(8, 4.5))
    if gaps:
        ax.boxplot(list(gaps.values()), labels=list(gaps.keys()), whis=(5, 95))
        ax.set_yscale("log")
    ax.set_ylabel("seconds to the next purchase")
    ax.set_title("purchase gaps (box: quartiles, whiskers: 5th-95th percentile)")
    ax.grid(alpha=0.3, axis="y")
    fig.tight_layout()
    fig.savefig(out / "purchase_gaps.png", dpi=100)
    plt.close(fig)

    gold = collections.defaultdict(lambda: collections.defaultdict(float))
    for r in read(out / "income.csv"):
        if r["kind"] == "gold":
            gold[r["policy"]][r["source"]] += float(r["amount"])
    sources = ["trainings", "offline", "ads", "bonuses"]
    fig, ax = plt.subplots(figsize=(8, 4.5))
    policies = list(gold.keys())
    bottom = [0.0] * len(policies)
    for source in sources:
        shares = []
        for p in policies:
            total = sum(gold[p].values()) or 1.0
            shares.append(100.0 * gold[p].get(source, 0.0) / total)
        ax.bar(policies, shares, bottom=bottom, label=source)
        bottom = [b + s for b, s in zip(bottom, shares)]
    ax.set_ylabel("% of the gold earned")
    ax.set_title("where the gold came from")
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(out / "income_shares.png", dpi=100)
    plt.close(fig)
    print("plot_sim: wrote the plots in", out, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
