// The benchmark programs' main: Google Benchmark's own, except that a run in which any benchmark
// reported an error (its set-up failed, or what it measures stopped working) exits with 1, so
// that the error cannot pass unseen among the figures of a run that says it succeeded.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The display the command line asks for, counting the runs that reported an error.
class ErrorCountingReporter : public benchmark::BenchmarkReporter {
  public:
    ErrorCountingReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) errors_ += run.error_occurred ? 1 : 0;
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }
    int errors() const { return errors_; }

  private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
    int errors_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ErrorCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.errors() == 0) return 0;
    std::fprintf(stderr, "%s: %d benchmark runs reported an error\n", argv[0], reporter.errors());
    return 1;
}
