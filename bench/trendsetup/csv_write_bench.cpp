// Writing the largest sampling buffer as CSV: 65,535 records of eight
// two-word BCD channels, in a ring that has wrapped.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/resstring.h"
#include "trendsetup/sampling_data.h"

namespace {

void BM_WriteCsvFile(benchmark::State& state)
{
    SetHostResourceString(31000, L"Sampling data");
    SetHostResourceString(31001, L"CH%d");
    CSamplingData data(0x80, 8);
    WORD record[16];
    for (int r = 0; r < 65535; ++r) {
        for (int ch = 0; ch < 8; ++ch) {
            record[2 * ch] = static_cast<WORD>(((r % 10) << 12) | ((ch % 10) << 8) | 0x45);
            record[2 * ch + 1] = static_cast<WORD>(r & 0x0999);
        }
        data.AppendRecord(record);
    }
    data.newestIndex = 30000;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zd_bench_" + std::to_string(::getpid()) + ".csv");
    const CString target(path.wstring());
    for (auto _ : state) {
        if (data.WriteCsvFile(target, 0) != 1)
            state.SkipWithError("write failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteCsvFile)->Unit(benchmark::kMillisecond);

}  // namespace
