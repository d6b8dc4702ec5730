// The figures of a benchmark program: it runs its Google Benchmark cases
// (five repetitions in a random order unless told otherwise), then prints one line a figure,
//   bench <name> <value> <unit> goal <goal> [note]
// which `./dev bench` collects and marks met or missed. A figure is a ratio
// of two cases of the same run, the work against the fastest plain pass
// over the same bytes; its goal has a direction, "<=N" or ">=N".
// A case that is not run (filtered out, failed) makes the program fail.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CBenchResults {
public:
    // Cases are named as the console shows them: "BM_Read/4096".
    // Median CPU time of one iteration, in seconds (CPU time, as the
    // throughput counters use: wall time on a shared machine measures the
    // neighbours).
    double Seconds(const std::string& name) const;
    // Median throughput in MB/s (10^6 bytes), from SetBytesProcessed.
    double MegabytesPerSecond(const std::string& name) const;

    void Add(const std::string& name, double seconds, double bytesPerSecond);

private:
    struct Samples {
        std::vector<double> seconds;
        std::vector<double> bytesPerSecond;
    };
    const Samples& Find(const std::string& name) const;
    std::map<std::string, Samples> m_runs;
};

// The note, when given, follows the goal: what the figure was made of.
void PrintFigure(const std::string& name, double value, const std::string& unit, const std::string& goal,
                 const std::string& note = std::string());

// Runs the registered benchmarks and hands their results to figures.
int RunBenchmarksWithFigures(int argc, char** argv, void (*figures)(const CBenchResults&));
