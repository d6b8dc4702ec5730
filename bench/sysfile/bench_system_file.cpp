// Reading a large display system file: a long-layout file with a full value
// table, both auxiliary settings and five sampling settings, from disk and
// from memory.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/bench_figures.h"
#include "bench/support/plain_io.h"
#include "plcinfo/sysfile/system_data.h"
#include "tests/support/sysfile_builder.h"
#include "tests/plcinfo/sysfile/display_info_fixture.h"

namespace {

Bytes Dev(unsigned word)
{
    return LongRecord(0, 1, kWordCode, word);
}

Bytes LargeSystemFile()
{
    SysFile f;
    f.header.modelCode = 0x20;
    f.header.plcType = kTestPlcType;
    f.header.namePart = AnsiName(0, std::string(60, 'n'));
    SysLongBlock b;
    b.systemDevice1 = Dev(1);
    b.systemDevice2 = Dev(2);
    for (unsigned key = 0; key < 65535 / 5; ++key)
        b.valueTable.entries.push_back({static_cast<std::uint16_t>(key), key * 7});
    b.table1Byte = 0;
    b.table2Mode = 1;
    for (unsigned i = 0; i < 6; ++i) {
        b.table1.push_back({Dev(10 + i), 1});
        b.table2.push_back({Dev(20 + i), 1});
    }
    b.auxDeviceFlag = 1;
    b.auxDevice = Dev(3);
    f.systemBlock = b.Build();
    SysAuxBlock aux;
    aux.flags = 0x83;
    aux.extraDevice = Dev(4);
    for (int i = 0; i < 2; ++i) {
        SysAuxEntry e;
        e.namePart = AnsiName(0, "Auxiliary setting");
        e.firstDevice = Dev(5);
        e.secondDevice = Dev(6);
        aux.entries.push_back(e);
    }
    f.auxBlock = aux.Build(true, false);
    SysSamplingBlock sampling;
    sampling.enable = 0x9F;
    sampling.samplingDevice = Dev(7);
    for (int i = 0; i < 5; ++i) {
        SysSamplingEntry e;
        e.namePart = AnsiName(1, "Sampling setting");
        e.channelDevice = Dev(8);
        e.trigger = {0, 1};
        e.bufferDevice = Dev(9);
        sampling.entries.push_back(e);
    }
    f.samplingBlock = sampling.Build(true);
    return f.Build();
}

void ReadFromMemory(benchmark::State& state)
{
    CFakeLookup app;
    CLookupScope scope(app);
    auto info = MakeDisplayInfo();
    const Bytes bytes = LargeSystemFile();
    for (auto _ : state) {
        CDisplaySystemData data;
        benchmark::DoNotOptimize(data.ReadSystemBytes(bytes.data(), bytes.size(), info.get()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(ReadFromMemory);

void ScanMemory(benchmark::State& state)
{
    const Bytes bytes = LargeSystemFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountLineEnds(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(ScanMemory);

class CSystemFileOnDisk {
public:
    CSystemFileOnDisk() : m_bytes(LargeSystemFile())
    {
        WriteBytesToFile(m_path.string(), m_bytes);
    }
    ~CSystemFileOnDisk() { std::filesystem::remove(m_path); }

    const std::filesystem::path& Path() const { return m_path; }
    int64_t Size() const { return static_cast<int64_t>(m_bytes.size()); }

private:
    std::filesystem::path m_path = std::filesystem::temp_directory_path() / "zd_bench_system_file.bin";
    Bytes m_bytes;
};

void ReadFromFile(benchmark::State& state)
{
    CFakeLookup app;
    CLookupScope scope(app);
    auto info = MakeDisplayInfo();
    CSystemFileOnDisk file;
    for (auto _ : state) {
        CDisplaySystemData data;
        benchmark::DoNotOptimize(data.ReadSystemFile(CString(file.Path().wstring()), info.get()));
    }
    state.SetBytesProcessed(state.iterations() * file.Size());
}
BENCHMARK(ReadFromFile);

void ScanFile(benchmark::State& state)
{
    CSystemFileOnDisk file;
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanFileLineEnds(file.Path().string()));
    state.SetBytesProcessed(state.iterations() * file.Size());
}
BENCHMARK(ScanFile);

void Figures(const CBenchResults& r)
{
    PrintFigure("sysfile_memory_vs_scan", r.Seconds("ScanMemory") / r.Seconds("ReadFromMemory"), "ratio", ">=0.2");
    PrintFigure("sysfile_file_vs_scan", r.Seconds("ScanFile") / r.Seconds("ReadFromFile"), "ratio", ">=0.2");
}

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithFigures(argc, argv, Figures);
}
