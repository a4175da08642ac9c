#!/usr/bin/python3
"""Plots a soak run's resident set (tools/reliability/soak.sh's rss.csv) as a PNG.

    plot_rss.py RSS_CSV OUT_PNG
"""

import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (after the back end is chosen)
from matplotlib.ticker import MultipleLocator  # noqa: E402


def main(source, target):
    with open(source) as f:
        samples = [(int(r["seconds"]), int(r["rss_kb"]) / 1024) for r in csv.DictReader(f)]
    seconds = [t for t, _ in samples]
    megabytes = [m for _, m in samples]
    # The limit: 1 MB of growth over the resident set at one minute.
    baseline = next((m for t, m in samples if t == 60), megabytes[0])

    figure, axes = plt.subplots(figsize=(7.2, 3.6), dpi=100)
    axes.plot(seconds, megabytes, color="#1e50c8", linewidth=2, label="resident set")
    axes.hlines(baseline + 1, 60, max(seconds[-1], 60), colors="#d22828", label="limit: +1 MB")
    # At least a 4 MB window, so that the 1 MB limit reads at its true size.
    low = int(min(megabytes)) - 1
    axes.set_ylim(low, max(int(max(megabytes)) + 2, low + 4))
    axes.set_xlim(0, max(seconds[-1], 1))
    axes.set_xticks(range(0, seconds[-1] + 1, 60))
    axes.yaxis.set_major_locator(MultipleLocator(1))
    axes.set_xlabel("seconds")
    axes.set_ylabel("MB")
    axes.grid(color="#c8c8c8")
    axes.legend(loc="lower right")
    figure.tight_layout()
    figure.savefig(target)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
