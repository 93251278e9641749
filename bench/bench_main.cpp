// The benchmark program: runs the benchmarks, shows them as usual, then sums up the frames of the
// largest model per mode: the scaling table and, last, one frame-to-reference ratio line a mode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The console report, keeping each benchmark's time per iteration: the median of its
// repetitions when they are summed up, else the median of the runs it got.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // The console report prints first, then the runs are filed by run name, which repetitions share
  // with their summary rows, so both reach one Result.
  void ReportRuns(const std::vector<Run>& runs) override {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // A failed run has no usable time. Leaving before the map is touched makes no entry for it,
      // so summary() passes it over.
      if (run.error_occurred) continue;
      Result& result = results_[run.run_name.str()];
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // Means and deviations must not mix with the measured times.
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const auto pixels = run.counters.find("px/frame");
      if (pixels != run.counters.end()) result.pixels = pixels->second.value;
      if (median) {
        result.median = seconds(run);
      } else {
        result.times.push_back(seconds(run));
      }
    }
  }

  void summary() {
    std::printf("\nscaling: one perspective frame, by line records\n");
    std::printf("%-6s %8s %14s %12s %14s\n", "mode", "records", "pixels/frame", "frame us",
                "ns per pixel");
    for (int mode = 1; mode <= 4; ++mode) {
      for (const int records : {1000, 4000, 16383}) {
        const Result* r = find(frame_name(mode, records));
        // A benchmark left out by a filter has no result, and one without pixels would divide by
        // zero.
        if (r == nullptr || r->pixels <= 0) continue;
        // For example, 0.002 s over 500000 pixels prints 2000.0 us and 4.00 ns.
        std::printf("%-6d %8d %14.0f %12.1f %14.2f\n", mode, records, r->pixels, r->time() * 1e6,
                    r->time() * 1e9 / r->pixels);
      }
    }
    std::printf("\n");
    for (int mode = 1; mode <= 4; ++mode) {
      const Result* frame = find(frame_name(mode, 16383));
      // The reference's name has no record count because it always walks the largest model, hence
      // the 16383 above.
      const Result* reference = find("BM_Reference/mode:" + std::to_string(mode) + "/persp:1");
      if (frame == nullptr || reference == nullptr || reference->time() <= 0) continue;
      std::printf("mode %d frame/reference ratio %.2f\n", mode, frame->time() / reference->time());
    }
  }

 private:
  struct Result {
    double median = -1;
    std::vector<double> times;
    double pixels = 0;
    // The library's median wins; otherwise 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 =
    // 2.5. With neither, the result is -1.
    double time() const {
      if (median >= 0 || times.empty()) return median;
      std::vector<double> sorted = times;
      std::sort(sorted.begin(), sorted.end());
      const size_t n = sorted.size();
      return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
  };

  // The adjusted time is per iteration in the run's own unit: 250 us / 1e6 = 0.00025 s.
  static double seconds(const Run& run) {
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }
  // Must match the argument names and their order in frame_args, or the lookup finds nothing and
  // the row silently drops out.
  static std::string frame_name(int mode, int records) {
    return "BM_Frame/mode:" + std::to_string(mode) + "/persp:1/records:" + std::to_string(records);
  }
  const Result* find(const std::string& name) const {
    const auto found = results_.find(name);
    return found == results_.end() ? nullptr : &found->second;
  }

  std::map<std::string, Result> results_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the library's own flags, so whatever remains is an error.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.summary();
  benchmark::Shutdown();
  return 0;
}
