#!/usr/bin/env python3
"""Pairs every benchmark BM_<what> of a scrfx_bench JSON report with BM_<what>_baseline and
prints a Markdown table of both times (medians, with the coefficient of variation across
repetitions when the report has it) and their ratio.

    build/bench/bench/scrfx_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_out=bench.json --benchmark_out_format=json
    bench/ratios.py bench.json
"""
import json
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


def main(path):
    with open(path) as f:
        report = json.load(f)
    runs, spread = {}, {}
    for b in report["benchmarks"]:
        name = base_name(b.get("run_name", b["name"]))
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "cv":
                spread[name] = b["real_time"]
            if b.get("aggregate_name") != "median":
                continue
        runs.setdefault(name, b)  # first repetition when not aggregated

    def time_ns(b):
        return b["real_time"] * UNIT_NS[b["time_unit"]]

    def shown(b):
        name = base_name(b.get("run_name", b["name"]))
        cv = spread.get(name)
        return show_time(time_ns(b)) + (f" ±{cv * 100:.0f}%" if cv is not None else "")

    print("| benchmark | time | baseline | baseline time | ratio | counters |")
    print("|---|---:|---|---:|---:|---|")
    for name, b in runs.items():
        if name.split("/")[0].endswith("_baseline"):
            continue
        base = next((runs[n] for n in baseline_names(name) if n in runs), None)
        counters = ", ".join(show_counter(k, v) for k, v in b.items() if k not in NOT_COUNTERS)
        if b.get("error_occurred"):
            print(f"| `{name}` | error: {b.get('error_message', '')} | | | | |")
            continue
        if base is None or base.get("error_occurred"):
            print(f"| `{name}` | {shown(b)} | (none) | | | {counters} |")
            continue
        base_label = base_name(base.get("run_name", base["name"]))
        ratio = time_ns(b) / time_ns(base)
        if "bytes" in b and base.get("bytes"):
            counters += f", baseline bytes={int(base['bytes'])} (×{b['bytes'] / base['bytes']:.4f})"
        print(f"| `{name}` | {shown(b)} | `{base_label}` | {shown(base)} "
              f"| {ratio:.2f}× | {counters} |")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: ratios.py REPORT.json")
    main(sys.argv[1])
