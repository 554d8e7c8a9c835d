// What every benchmark program of the suite shares: each figure is "ours / floor",
// measured in the same run. By default every benchmark runs several times with the
// repetitions of all benchmarks shuffled together (the machine is shared, so a slow
// moment lands on both sides), and each figure is the ratio of the medians.
//
// A program lists its figures and calls Main; after the usual benchmark output it prints
// one table and, for scripts/bench, one line per figure:
//   FIGURE<TAB>name<TAB>ours ns<TAB>floor ns<TAB>ratio<TAB>goal<TAB>ok|MISS
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

// A floor is a sum of benchmarks, each with a factor (2 x SQLite + one round trip).
struct Term {
  double factor;
  const char* bench;
};

struct Figure {
  const char* name;
  const char* ours;
  std::vector<Term> floor;
  const char* floorText;
  double goal;  // ours / floor must not exceed it
};

// Collects the time per iteration of every repetition of every benchmark and shows only
// the aggregates on the console.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate || r.repetitions <= 1) shown.push_back(r);
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const double ns = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
      times_[Key(r)].push_back(ns);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  // The median time per iteration in ns, or -1 when the benchmark did not run.
  double Median(const std::string& name) const {
    auto it = times_.find(name);
    if (it == times_.end() || it->second.empty()) return -1;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

 private:
  // The name as registered, with its arguments but without "/real_time" and the like.
  static std::string Key(const Run& r) {
    std::string k = r.run_name.function_name;
    if (!r.run_name.args.empty()) k += "/" + r.run_name.args;
    return k;
  }
  std::map<std::string, std::vector<double>> times_;
};

inline std::string Micro(double ns) {
  char buf[32];
  if (ns < 0) return "-";
  if (ns < 1e6)
    snprintf(buf, sizeof buf, ns < 1e4 ? "%.2f us" : "%.1f us", ns / 1e3);
  else
    snprintf(buf, sizeof buf, "%.2f ms", ns / 1e6);
  return buf;
}

struct Result {
  double ours = -1, floor = -1, ratio = -1;
  bool ok = false;
};

inline Result Measure(const Reporter& rep, const Figure& f) {
  Result r;
  r.ours = rep.Median(f.ours);
  double floor = 0;
  bool have = r.ours > 0;
  for (const Term& t : f.floor) {
    const double v = rep.Median(t.bench);
    have = have && v > 0;
    floor += t.factor * v;
  }
  if (have && floor > 0) {
    r.floor = floor;
    r.ratio = r.ours / floor;
    r.ok = r.ratio <= f.goal;
  }
  return r;
}

// Prints the table; returns how many figures missed their goal (or could not be measured).
inline int PrintFigures(const Reporter& rep, const std::vector<Figure>& figures) {
  int missed = 0;
  std::vector<Result> results;
  printf("\n%-62s %12s %12s %8s %6s\n", "figure (ours / floor)", "ours", "floor", "ratio", "goal");
  for (const Figure& f : figures) {
    const Result r = Measure(rep, f);
    results.push_back(r);
    missed += !r.ok;
    char ratio[32] = "-";
    if (r.ratio > 0) snprintf(ratio, sizeof ratio, "%.2fx", r.ratio);
    printf("%-62s %12s %12s %8s %5.2fx %s\n", f.name, Micro(r.ours).c_str(), Micro(r.floor).c_str(), ratio, f.goal,
           r.ok ? "" : "MISS");
    printf("    floor: %s\n", f.floorText);
  }
  for (size_t i = 0; i < figures.size(); i++) {
    const Result& r = results[i];
    printf("FIGURE\t%s\t%.0f\t%.0f\t%.3f\t%.2f\t%s\t%s\n", figures[i].name, r.ours, r.floor, r.ratio,
           figures[i].goal, r.ok ? "ok" : "MISS", figures[i].floorText);
  }
  fflush(stdout);
  return missed;
}

// Runs the program's benchmarks (repeated and interleaved unless the command line says
// otherwise) and prints its figures. Returns 0, or 1 when a figure missed its goal.
inline int Main(int argc, char** argv, const std::vector<Figure>& figures) {
  std::vector<char*> args(argv, argv + argc);
  bool repetitions = false, minTime = false;
  for (int i = 1; i < argc; i++) {
    repetitions = repetitions || strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    minTime = minTime || strncmp(argv[i], "--benchmark_min_time", 20) == 0;
  }
  static char rep[] = "--benchmark_repetitions=7", shuffle[] = "--benchmark_enable_random_interleaving=true",
              time[] = "--benchmark_min_time=0.1";
  if (!repetitions) {
    args.push_back(rep);
    args.push_back(shuffle);
  }
  if (!minTime) args.push_back(time);
  int n = (int)args.size();
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return PrintFigures(reporter, figures) ? 1 : 0;
}

}  // namespace benchratio
