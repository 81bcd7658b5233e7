#include "Ratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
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

struct Figure {
    std::string name, benchmark, counter;
};

std::vector<Figure>& Figures()
{
    static std::vector<Figure> figures;
    return figures;
}

// A benchmark's name without the repetition count a case may carry.
std::string BaseName(const std::string& name)
{
    static const std::regex repeats("/repeats:[0-9]+");
    return std::regex_replace(name, repeats, "");
}

// The time of one iteration. On a machine shared with other builders a
// process waits for a core now and then, and the wall clock counts that
// wait: the thread's own CPU time does not. Cases that set their time
// themselves (a measured span, the tick) keep it.
double Seconds(const benchmark::BenchmarkReporter::Run& run)
{
    if (run.benchmark_name().find("manual_time") != std::string::npos)
        return run.GetAdjustedRealTime();
    return run.GetAdjustedCPUTime();
}

// Keeps every repetition's time per iteration, and shows only the median
// and the spread of each case: the ratios use the fastest repetition, since
// on a busy machine everything else only adds time.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> seconds;
    // The last value of each counter, by benchmark and counter name.
    std::map<std::pair<std::string, std::string>, double> counters;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                seconds[BaseName(run.benchmark_name())].push_back(Seconds(run));
                for (const auto& [counter, value] : run.counters)
                    counters[{ BaseName(run.benchmark_name()), counter }] = value;
            }
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (single || run.aggregate_name == "median" || run.aggregate_name == "cv")
                shown.push_back(run);
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }

    bool Has(const std::string& name) const { return seconds.count(name) && !seconds.at(name).empty(); }
    double Fastest(const std::string& name) const
    {
        const auto& times = seconds.at(name);
        return *std::min_element(times.begin(), times.end());
    }
};

// Both sides of every ratio run as repetitions in a shuffled order, so a
// slow moment of the machine falls on either side alike.
std::vector<std::string> DefaultArguments(int argc, char** argv)
{
    std::vector<std::string> arguments(argv, argv + argc);
    auto given = [&](const char* flag) {
        return std::any_of(
            arguments.begin(), arguments.end(), [flag](const std::string& a) { return a.rfind(flag, 0) == 0; });
    };
    if (!given("--benchmark_repetitions"))
        arguments.push_back("--benchmark_repetitions=9");
    if (!given("--benchmark_min_time"))
        arguments.push_back("--benchmark_min_time=0.05");
    if (!given("--benchmark_enable_random_interleaving"))
        arguments.push_back("--benchmark_enable_random_interleaving=true");
    return arguments;
}

} // namespace

RatioRegistration::RatioRegistration(const char* name, const char* ours, const char* reference)
{
    Ratios().push_back({ name, ours, reference });
}

FigureRegistration::FigureRegistration(const char* name, const char* benchmark, const char* counter)
{
    Figures().push_back({ name, benchmark, counter });
}

} // namespace kiv::bench

int main(int argc, char** argv)
{
    std::vector<std::string> arguments = kiv::bench::DefaultArguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& a : arguments)
        pointers.push_back(a.data());
    int count = int(pointers.size());
    pointers.push_back(nullptr);
    benchmark::Initialize(&count, pointers.data());
    if (benchmark::ReportUnrecognizedArguments(count, pointers.data()))
        return 1;
    kiv::bench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& ratio : kiv::bench::Ratios()) {
        const std::string ours = kiv::bench::BaseName(ratio.ours), reference = kiv::bench::BaseName(ratio.reference);
        if (!reporter.Has(ours) || !reporter.Has(reference)) {
            // Said, not left out: a ratio that silently disappears looks
            // like one that was never defined.
            std::printf("ratio %s (not measured: %s did not run)\n", ratio.name.c_str(),
                (reporter.Has(ours) ? reference : ours).c_str());
            continue;
        }
        const double fastestReference = reporter.Fastest(reference);
        if (fastestReference <= 0) {
            std::printf("ratio %s (not measured: %s took no time)\n", ratio.name.c_str(), reference.c_str());
            continue;
        }
        // Four significant digits: a frame against a 45 ms tick is 0.0004.
        std::printf("ratio %s %.4g\n", ratio.name.c_str(), reporter.Fastest(ours) / fastestReference);
    }
    for (const auto& figure : kiv::bench::Figures()) {
        const auto found = reporter.counters.find({ kiv::bench::BaseName(figure.benchmark), figure.counter });
        if (found == reporter.counters.end()) {
            std::printf("figure %s (not measured: %s did not run)\n", figure.name.c_str(), figure.benchmark.c_str());
            continue;
        }
        std::printf("figure %s %.4g\n", figure.name.c_str(), found->second);
    }
    return 0;
}
