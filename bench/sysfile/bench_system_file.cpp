// Reading a large display system file: a long-layout file with a full value
// table, both auxiliary settings and five sampling settings, from disk and
// from memory. The value table is most of the file (65,537 of its bytes) and
// of the reader's output, so the limit is a plain loop that decodes the
// table's records into the same entries, with no check of any kind; from
// disk, after one plain read of the whole file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/bench_figures.h"
#include "bench/support/plain_io.h"
#include "plcinfo/sysfile/system_data.h"
#include "plcinfo/sysfile/value_table.h"
#include "tests/support/sysfile_builder.h"
#include "tests/plcinfo/sysfile/display_info_fixture.h"

namespace {

Bytes Dev(unsigned word)
{
    return LongRecord(0, 1, WORD_CODE, word);
}

SysValueTable FullValueTable()
{
    SysValueTable table;
    for (unsigned key = 0; key < 65535 / 5; ++key)
        table.entries.push_back({static_cast<std::uint16_t>(key), key * 7});
    return table;
}

Bytes LargeSystemFile()
{
    SysFile f;
    f.header.modelCode = 0x20;
    f.header.plcType = TEST_PLC_TYPE;
    f.header.namePart = AnsiName(0, std::string(60, 'n'));
    SysLongBlock b;
    b.systemDevice1 = Dev(1);
    b.systemDevice2 = Dev(2);
    b.valueTable = FullValueTable();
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

// Where the value table stands in the file: its length field and records.
std::size_t ValueTableOffset(const Bytes& file)
{
    const Bytes table = FullValueTable().Build();
    const auto at = std::search(file.begin(), file.end(), table.begin(), table.end());
    if (at == file.end())
        throw std::runtime_error("the value table is not in the file");
    return static_cast<std::size_t>(at - file.begin());
}

// The limit's decode: the table's length, then each 5-byte record into a
// key and a value.
std::size_t DecodeValueTable(const std::uint8_t* table, std::vector<CValueTable::Entry>& out)
{
    const std::size_t entries = ((std::size_t(table[0]) << 8) | table[1]) / 5;
    out.clear();
    out.reserve(entries);
    for (const std::uint8_t* p = table + 2; p < table + 2 + entries * 5; p += 5)
        out.emplace_back(static_cast<WORD>((p[0] << 8) | p[1]), (DWORD(p[2]) << 16) | (DWORD(p[3]) << 8) | p[4]);
    return out.size();
}

void DecodeMemory(benchmark::State& state)
{
    const Bytes bytes = LargeSystemFile();
    const std::size_t offset = ValueTableOffset(bytes);
    for (auto _ : state) {
        std::vector<CValueTable::Entry> entries;
        benchmark::DoNotOptimize(DecodeValueTable(bytes.data() + offset, entries));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(DecodeMemory);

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

void DecodeFile(benchmark::State& state)
{
    CSystemFileOnDisk file;
    const std::size_t offset = ValueTableOffset(LargeSystemFile());
    for (auto _ : state) {
        std::string bytes;
        std::vector<CValueTable::Entry> entries;
        if (!ReadFileOnce(file.Path().string(), bytes) || bytes.size() <= offset) {
            state.SkipWithError("file not read");
            break;
        }
        benchmark::DoNotOptimize(DecodeValueTable(reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset, entries));
    }
    state.SetBytesProcessed(state.iterations() * file.Size());
}
BENCHMARK(DecodeFile);

// The reader adds its checks and the rest of the file's fields to the
// limit's decode: at least half its speed.
void Figures(const CBenchResults& r)
{
    PrintFigure("sysfile_memory_vs_decode", r.Seconds("DecodeMemory") / r.Seconds("ReadFromMemory"), "ratio", ">=0.5");
    PrintFigure("sysfile_file_vs_decode", r.Seconds("DecodeFile") / r.Seconds("ReadFromFile"), "ratio", ">=0.5");
}

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithFigures(argc, argv, Figures);
}
