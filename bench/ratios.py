#!/usr/bin/env python3
"""Pairs every benchmark BM_<what> of a scrfx_bench JSON report with BM_<what>_baseline and
prints a Markdown table: the median time of each (with its spread across repetitions) and the
ratio of the medians, and the ratio of the fastest repetitions, which noise from other work on
the machine can only raise.

    build/bench/bench/scrfx_bench --benchmark_repetitions=10 --benchmark_display_aggregates_only=true \
        --benchmark_enable_random_interleaving=true --benchmark_out=bench.json --benchmark_out_format=json
    bench/ratios.py bench.json
"""
import json
import statistics
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
NOT_COUNTERS = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
    "aggregate_name", "aggregate_unit", "error_occurred", "error_message",
}


def base_name(run_name):
    # Google Benchmark appends /real_time for UseRealTime(); pairing ignores it.
    return run_name[: -len("/real_time")] if run_name.endswith("/real_time") else run_name


def baseline_names(name):
    head, sep, tail = name.partition("/")
    yield head + "_baseline" + sep + tail
    if sep:
        yield head + "_baseline"


def show_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.3g} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.3g} µs"
    return f"{ns:.3g} ns"


def show_counter(key, value):
    if key.startswith("ns_per_"):
        return f"{key}={value * 1e9:.3g}"
    if isinstance(value, float) and not value.is_integer():
        return f"{key}={value:.3g}"
    return f"{key}={int(value)}"


class figure:
    def __init__(self, first):
        self.first = first      # a run of it, for its counters and its error
        self.times = []         # ns, one per repetition
        self.median_agg = None  # ns, when the report holds aggregates only
        self.cv = None

    @property
    def median(self):
        return statistics.median(self.times) if self.times else self.median_agg

    @property
    def fastest(self):
        return min(self.times) if self.times else None

    def spread(self):
        if len(self.times) > 1:
            return statistics.stdev(self.times) / statistics.mean(self.times)
        return self.cv

    def shown(self):
        s = self.spread()
        return show_time(self.median) + (f" ±{s * 100:.0f}%" if s is not None else "")


def main(path):
    with open(path) as f:
        report = json.load(f)
    figures = {}
    order = {}
    for b in report["benchmarks"]:
        name = base_name(b.get("run_name", b["name"]))
        order.setdefault(name, (b.get("family_index", 0), b.get("per_family_instance_index", 0)))
        fig = figures.setdefault(name, figure(b))
        t = b["real_time"] * UNIT_NS[b["time_unit"]]
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                fig.median_agg = t
                fig.first = b
            elif b.get("aggregate_name") == "cv":
                fig.cv = b["real_time"]
        elif not b.get("error_occurred"):
            fig.times.append(t)
        else:
            fig.first = b

    print("| benchmark | median | baseline | baseline median | ratio | ratio of fastest | counters |")
    print("|---|---:|---|---:|---:|---:|---|")
    for name in sorted(figures, key=lambda n: order[n]):
        if name.split("/")[0].endswith("_baseline"):
            continue
        fig = figures[name]
        b = fig.first
        if b.get("error_occurred") or fig.median is None:
            print(f"| `{name}` | error: {b.get('error_message', '')} | | | | | |")
            continue
        counters = ", ".join(show_counter(k, v) for k, v in b.items() if k not in NOT_COUNTERS)
        base_key = next((n for n in baseline_names(name) if n in figures), None)
        base = figures.get(base_key)
        if base is None or base.median is None:
            print(f"| `{name}` | {fig.shown()} | (none) | | | | {counters} |")
            continue
        if "bytes" in b and base.first.get("bytes"):
            counters += f", baseline bytes={int(base.first['bytes'])} (×{b['bytes'] / base.first['bytes']:.4f})"
        if b.get("bytes") and b.get("ideal_bytes"):
            counters += f" (×{b['bytes'] / b['ideal_bytes']:.2f} ideal)"
        ratio = fig.median / base.median
        fastest = f"{fig.fastest / base.fastest:.2f}×" if fig.fastest and base.fastest else ""
        print(f"| `{name}` | {fig.shown()} | `{base_key}` | {base.shown()} | {ratio:.2f}× | {fastest} | {counters} |")

    # The whole-page calls against the plainest copy and fill of a page, in the same run.
    refs = [r for r in ("BM_memcpy_4000", "BM_memset_4000") if r in figures and figures[r].median]
    if refs:
        print()
        print("| benchmark | median | " + " | ".join(f"× `{r}` ({figures[r].shown()})" for r in refs) + " |")
        print("|---|---:|" + "---:|" * len(refs))
        for name in ("BM_imbox_page", "BM_xbxx_page", "BM_bxx_page_shadow", "BM_att_fill_page", "BM_att_page"):
            fig = figures.get(name)
            if fig is None or fig.median is None:
                continue
            print(f"| `{name}` | {fig.shown()} | " + " | ".join(f"{fig.median / figures[r].median:.1f}×" for r in refs) + " |")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: ratios.py REPORT.json")
    main(sys.argv[1])
