#pragma once
// A console reporter that prints, after the usual table, the ratio of each named pair of
// benchmarks' real times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
      : pairs_(std::move(pairs)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Each run is kept under its full name and, for runs named with options such as a minimum
    // time, under its function's name too.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      times_.emplace(run.run_name.function_name, run.GetAdjustedRealTime());
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [a, b] : pairs_)
      if (times_.count(a) && times_.count(b) && times_[b] > 0)
        std::printf("%s / %s = %.2f\n", a.c_str(), b.c_str(), times_[a] / times_[b]);
  }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, double> times_;
};
