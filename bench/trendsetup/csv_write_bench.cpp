// Writing the largest sampling buffer as CSV: 65,535 records of eight
// two-word BCD channels, in a ring that has wrapped.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/support/bench_figures.h"
#include "bench/support/plain_io.h"
#include "platform/resstring.h"
#include "trendsetup/sampling_data.h"

namespace {

// The process id in the name keeps two runs at the same time off each other's files. Within one
// run both benchmarks use the ".csv" name, so each removes its file when done.
std::filesystem::path BenchFilePath(const char* name)
{
    return std::filesystem::temp_directory_path() / ("zd_bench_" + std::to_string(::getpid()) + name);
}

CSamplingData LargestBuffer()
{
    // Set before the buffer is built, so that both texts are in place for its constructor and for
    // the writes.
    SetHostResourceString(31000, L"Sampling data");
    SetHostResourceString(31001, L"CH%d");
    CSamplingData data(0x80, 8);
    WORD record[16];
    for (int r = 0; r < 65535; ++r) {
        for (int ch = 0; ch < 8; ++ch) {
            // Four BCD digits: record, channel, then 45. Record 37 of channel 3 gives 0x7345; the
            // remainders by 10 keep both digits below A.
            record[2 * ch] = static_cast<WORD>(((r % 10) << 12) | ((ch % 10) << 8) | 0x45);
            // The mask leaves each hex digit as 0, 1, 8 or 9, so the word is valid BCD for any r:
            // 1234 is 0x04D2 and becomes 0x0090.
            record[2 * ch + 1] = static_cast<WORD>(r & 0x0999);
        }
        data.AppendRecord(record);
    }
    // Set after the last append, so that the newest record lies inside the ring and not at its
    // end.
    data.newestIndex = 30000;
    return data;
}

void BM_WriteCsvFile(benchmark::State& state)
{
    CSamplingData data = LargestBuffer();
    const std::filesystem::path path = BenchFilePath(".csv");
    const CString target(path.wstring());
    for (auto _ : state) {
        if (data.WriteCsvFile(target, 0) != 1)
            state.SkipWithError("write failed");
    }
    // Each pass writes to the same path, so this is the size of one file, not a sum.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteCsvFile)->Unit(benchmark::kMillisecond);

// The limit: the same bytes written with one plain write into a new file
// that then replaces the old one, as the CSV writer replaces it.
void BM_WriteSameBytes(benchmark::State& state)
{
    CSamplingData data = LargestBuffer();
    const std::filesystem::path csv = BenchFilePath(".csv");
    if (data.WriteCsvFile(CString(csv.wstring()), 0) != 1) {
        state.SkipWithError("write failed");
        return;
    }
    std::string bytes(std::filesystem::file_size(csv), '\0');
    std::FILE* in = std::fopen(csv.c_str(), "rb");
    const bool read = in && std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
    if (in)
        std::fclose(in);
    std::filesystem::remove(csv);
    if (!read) {
        state.SkipWithError("CSV not read back");
        return;
    }
    const std::filesystem::path path = BenchFilePath(".bin");
    for (auto _ : state) {
        if (!ReplaceWholeFile(path.string(), bytes.data(), bytes.size()))
            state.SkipWithError("write failed");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

void Figures(const CBenchResults& r)
{
    PrintFigure("csv_write_vs_plain_write", r.Seconds("BM_WriteCsvFile") / r.Seconds("BM_WriteSameBytes"), "ratio",
                "<=3");
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithFigures(argc, argv, Figures);
}
