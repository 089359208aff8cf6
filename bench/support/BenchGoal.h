#pragma once
// A benchmark's speed goal, kept as data beside its registration: the goal travels in the
// results' context as "goal <name>" = "<number> <unit>" (unit ns, us, ms or s), where
// scripts/bench.sh compares each median against it. A goal names a whole family
// ("BM_GetNucLinesShipped" covers BM_GetNucLinesShipped/Eu152) or one instance.
//
//   BENCHMARK(BM_WritePng1000x600)->Unit(benchmark::kMillisecond);
//   VORN_BENCH_GOAL("BM_WritePng1000x600", "40 ms");
#include <benchmark/benchmark.h>

#include <string>

namespace vorn_bench {

inline bool registerGoal(const char* name, const char* goal) {
  benchmark::AddCustomContext(std::string("goal ") + name, goal);
  return true;
}

}  // namespace vorn_bench

#define VORN_BENCH_GOAL_CAT2(a, b) a##b
#define VORN_BENCH_GOAL_CAT(a, b) VORN_BENCH_GOAL_CAT2(a, b)
// `name` is the benchmark's name as registered ("BM_Read", "BM_Search/10"); `goal` e.g. "40 ms".
#define VORN_BENCH_GOAL(name, goal)                                                  \
  [[maybe_unused]] static const bool VORN_BENCH_GOAL_CAT(vornBenchGoal_, __LINE__) = \
      ::vorn_bench::registerGoal(name, goal)
