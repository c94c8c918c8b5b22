#pragma once
// A benchmark main that also prints the ratio of two benchmarks' times per
// iteration, measured in the same run: ours against the library it competes
// with.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      times[run.benchmark_name()] = run.GetAdjustedRealTime();
      cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
  std::map<std::string, double> cpuTimes;
};

// Runs every benchmark, then prints "label: ours / theirs = r (goal <= g)".
inline int runWithRatio(int argc, char** argv, const char* label, const std::string& ours, const std::string& theirs,
                        double goal) {
  benchmark::Initialize(&argc, argv);
  Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto a = reporter.times.find(ours);
  auto b = reporter.times.find(theirs);
  if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0) {
    std::printf("%s: %s / %s = %.3f (goal <= %.2f)\n", label, ours.c_str(), theirs.c_str(), a->second / b->second,
                goal);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchratio
