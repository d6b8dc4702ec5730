#include "bench/support/bench_figures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Passes every run on to the console (without colour, so that each figure
// line starts with "bench") and keeps the single repetitions.
class CCollectingReporter : public benchmark::ConsoleReporter {
public:
    explicit CCollectingReporter(CBenchResults* results) : ConsoleReporter(OO_Tabular), m_results(results) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const auto bytes = run.counters.find("bytes_per_second");
            const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            m_results->Add(run.run_name.str(), seconds, bytes == run.counters.end() ? 0 : bytes->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    CBenchResults* m_results;
};

} // namespace

void CBenchResults::Add(const std::string& name, double seconds, double bytesPerSecond)
{
    Samples& samples = m_runs[name];
    samples.seconds.push_back(seconds);
    samples.bytesPerSecond.push_back(bytesPerSecond);
}

const CBenchResults::Samples& CBenchResults::Find(const std::string& name) const
{
    const auto found = m_runs.find(name);
    if (found == m_runs.end())
        throw std::runtime_error("no result for " + name);
    return found->second;
}

double CBenchResults::Seconds(const std::string& name) const
{
    return Median(Find(name).seconds);
}

double CBenchResults::MegabytesPerSecond(const std::string& name) const
{
    return Median(Find(name).bytesPerSecond) / 1e6;
}

void PrintFigure(const std::string& name, double value, const std::string& unit, const std::string& goal,
                 const std::string& note)
{
    std::printf("bench %s %.3g %s goal %s%s%s\n", name.c_str(), value, unit.c_str(), goal.c_str(),
                note.empty() ? "" : " ", note.c_str());
    std::fflush(stdout);
}

int RunBenchmarksWithFigures(int argc, char** argv, void (*figures)(const CBenchResults&))
{
    // The defaults go first so that the command line overrides them. The
    // repetitions of all cases run in a random order: a figure divides two
    // cases, and a neighbour's load that comes or goes then falls on both
    // alike instead of on whichever ran at that moment.
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args = {argv[0], repetitions, interleaving};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;
    CBenchResults results;
    CCollectingReporter reporter(&results);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    try {
        figures(results);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
