#include "Ratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kiv::bench {
namespace {

struct Ratio {
    std::string name, ours, reference;
};

std::vector<Ratio>& Ratios()
{
    static std::vector<Ratio> ratios;
    return ratios;
}

// Keeps each benchmark's time per iteration while the console reporter
// prints as usual.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

RatioRegistration::RatioRegistration(const char* name, const char* ours, const char* reference)
{
    Ratios().push_back({name, ours, reference});
}

}  // namespace kiv::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    kiv::bench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& ratio : kiv::bench::Ratios()) {
        auto ours = reporter.seconds.find(ratio.ours);
        auto reference = reporter.seconds.find(ratio.reference);
        if (ours == reporter.seconds.end() || reference == reporter.seconds.end() || reference->second <= 0)
            continue;  // filtered out or failed
        std::printf("ratio %s %.3f\n", ratio.name.c_str(), ours->second / reference->second);
    }
    return 0;
}
