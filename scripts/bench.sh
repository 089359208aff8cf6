#!/usr/bin/env bash
# Runs every benchmark of a build briefly and prints each median against its goal.
#   scripts/bench.sh [BUILD_DIR] [-- extra benchmark flags]
# BUILD_DIR defaults to build/. The goals are the benchmarks' own data (VORN_BENCH_GOAL in
# bench/*/); a benchmark without one is listed as "no goal". This is a report, not a gate:
# the script fails only when a benchmark program cannot be run at all.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
if [[ $# -gt 0 && "$1" != "--" ]]; then
  build="$(cd "$1" && pwd)"
  shift
fi
[[ "${1:-}" == "--" ]] && shift
extra=("$@")

bench_dir="$build/bench"
if [[ ! -d "$bench_dir" ]]; then
  echo "no benchmarks in $bench_dir: build with VORN_BENCH=ON first" >&2
  exit 1
fi

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export VORN_BIN_DIR="${VORN_BIN_DIR:-$build/bin}"
out="$(mktemp -d "${TMPDIR:-/tmp}/vorn-bench-XXXXXX")"
trap 'rm -rf "$out"' EXIT

failed=0
programs=()
for p in "$bench_dir"/*; do
  [[ -f "$p" && -x "$p" ]] && programs+=("$p")
done
for p in "${programs[@]}"; do
  name="$(basename "$p")"
  echo "running $name ..." >&2
  # Brief runs: a short minimum time, a few repetitions for a median (a benchmark that
  # fixes its own repetitions keeps them).
  if ! "$p" --benchmark_min_time=0.05 --benchmark_repetitions=5 \
      --benchmark_out="$out/$name.json" --benchmark_out_format=json \
      "${extra[@]}" > "$out/$name.log" 2>&1; then
    echo "  $name failed; its output:" >&2
    sed 's/^/    /' "$out/$name.log" >&2
    failed=1
  fi
done

python3 - "$out" <<'EOF'
import glob, json, os, re, sys

UNITS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

def to_ns(value, unit):
    return value * UNITS[unit]

def parse_goal(text):
    m = re.fullmatch(r"\s*([0-9.]+(?:[eE][-+]?[0-9]+)?)\s*(ns|us|ms|s)\s*", text)
    return (float(m.group(1)), m.group(2)) if m else None

def show(ns, unit):
    v = ns / UNITS[unit]
    digits = 0 if v >= 100 else 1 if v >= 10 else 2 if v >= 1 else 3
    return f"{v:.{digits}f} {unit}"

rows = []
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    program = os.path.basename(path)[:-5]
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        rows.append((program, "(no results)", "", "", ""))
        continue
    context = data.get("context", {})
    goals = {k[5:]: parse_goal(v) for k, v in context.items()
             if k.startswith("goal ") and isinstance(v, str)}
    medians = {}
    singles = {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            medians[b.get("run_name", b["name"])] = ("error", b.get("error_message", ""))
            continue
        run = b.get("run_name", b["name"])
        t = to_ns(b["real_time"], b.get("time_unit", "ns"))
        if b.get("aggregate_name") == "median":
            medians[run] = (t, b.get("time_unit", "ns"))
        elif b.get("run_type", "iteration") == "iteration":
            singles.setdefault(run, []).append((t, b.get("time_unit", "ns")))
    for run, times in singles.items():
        if run not in medians:
            times.sort()
            medians[run] = times[len(times) // 2]
    for run in sorted(medians):
        value = medians[run]
        family = run.split("/")[0]
        goal = goals.get(run) or goals.get(family)
        if value[0] == "error":
            rows.append((program, run, "error", "", value[1]))
            continue
        t, unit = value
        if not goal:
            rows.append((program, run, show(t, unit), "no goal", ""))
            continue
        g = to_ns(goal[0], goal[1])
        verdict = "meets" if t <= g else "MISSES"
        rows.append((program, run, show(t, unit), f"{goal[0]:g} {goal[1]}",
                     f"{verdict} ({t / g:.0%} of the goal)"))

header = ("program", "benchmark", "median", "goal", "")
widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(4)]
print("  ".join(h.ljust(w) for h, w in zip(header[:4], widths)))
for r in rows:
    print("  ".join(str(c).ljust(w) for c, w in zip(r[:4], widths)) + "  " + r[4])
EOF
exit $failed
