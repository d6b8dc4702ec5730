// Reading a PLC information file from disk: the header alone (start-up of
// the programs, once per file) and the whole device table (once per PLC
// unit of each read), by the shared readers and by the memory editor's.
// Each against a plain read of the bytes it needs: the whole file for a
// table, the lines up to where the header reader stops for a header.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bench_figures.h"
#include "bench/support/plain_io.h"
#include "plcinfo/devices/plc_info.h"
#include "plcinfo/plcfile/plc_file_header.h"
#include "plcinfo/plcfile/plc_file_stream.h"
#include "tests/support/dvc_builder.h"
#include "wordbank/plcform/plc_file.h"

namespace {

// A large file: 400 device kinds in the common table and 20 model blocks.
// The editor reads the display's own file: PLC type 24, version 0x200.
CDvcBuilder LargeFile(bool displayFile = false)
{
    CDvcBuilder b;
    if (displayFile) {
        b.plcType = 24;
        b.version = 0x200;
    }
    b.modelLines = {"31", "32", "25", "6B"};
    b.names = {{"English", L"Benchmark PLC", ""}, {"Japanese", L"\u8868\u793A\u5668", ""},
               {"German", L"Ger\u00E4t", ""}};
    for (int i = 0; i < 400; ++i) {
        DvcKind k;
        k.code = static_cast<BYTE>(i % 250);
        k.name = "K" + std::to_string(i);
        k.dataType = static_cast<BYTE>(i % 3);
        k.notation = 0;
        k.firstText = "0";
        k.lastText = std::to_string(1000 + i);
        k.lastPacked = static_cast<DWORD>(1000 + i);
        k.digits = 4;
        b.kinds.push_back(k);
    }
    for (int block = 0; block < 20; ++block) {
        DvcModelBlock m;
        m.modelLine = std::to_string(40 + block);
        for (int i = 0; i < 10; ++i) {
            DvcKind k;
            k.code = static_cast<BYTE>(200 + i);
            k.name = "M" + std::to_string(i);
            k.lastText = "99";
            k.lastPacked = 99;
            m.kinds.push_back(k);
        }
        b.modelBlocks.push_back(m);
    }
    b.modelBlocks.push_back({"31", {}});
    for (int i = 0; i < 16; ++i)
        b.defaults.push_back({"01", std::to_string(i)});
    return b;
}

class CLargeFileFixture {
public:
    explicit CLargeFileFixture(bool displayFile = false)
    {
        m_path = std::filesystem::temp_directory_path() /
                 (displayFile ? "zd_plcfile_bench_display.dvc" : "zd_plcfile_bench.dvc");
        CDvcBuilder builder = LargeFile(displayFile);
        builder.WriteFile(m_path);
        m_bytes = builder.Build();
    }
    ~CLargeFileFixture() { std::filesystem::remove(m_path); }

    std::wstring Path() const { return m_path.wstring(); }
    std::string NarrowPath() const { return m_path.string(); }
    int64_t Size() const { return static_cast<int64_t>(m_bytes.size()); }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::filesystem::path m_path;
    std::string m_bytes;
};

// Bytes the stream holds after where it stands: the pieces left, each with
// its line end (CR LF or LF).
std::size_t BytesLeft(CPlcFileStream& stream)
{
    std::size_t left = 0;
    std::string_view content;
    bool lineEnd = false;
    while (stream.NextPiece(content, lineEnd, static_cast<std::size_t>(-1))) {
        left += content.size();
        if (lineEnd)
            left += content.data()[content.size()] == '\r' ? 2 : 1;
    }
    return left;
}

// How many leading bytes of the file a header reader takes in before it
// stops, found by reading the header from a stream and counting what is left.
template <typename ReadHeader>
int64_t HeaderBytes(const CLargeFileFixture& file, ReadHeader readHeader)
{
    CPlcFileStream stream(file.Bytes());
    if (readHeader(stream).empty())
        return 0;
    return file.Size() - static_cast<int64_t>(BytesLeft(stream));
}

int64_t SharedHeaderBytes(const CLargeFileFixture& file)
{
    return HeaderBytes(file, [](CPlcFileStream& stream) {
        BYTE type, option, pbs;
        std::vector<BYTE> models, extra, aliases;
        return ReadPlcFileHeader(stream, &type, &models, &extra, &aliases, &option, &pbs, 0, nullptr);
    });
}

int64_t EditorHeaderBytes(const CLargeFileFixture& file)
{
    return HeaderBytes(file, [](CPlcFileStream& stream) {
        BYTE type, count, codes[wordbank::MODEL_CODE_BUFFER_SIZE];
        return wordbank::ReadPlcFileHeader(stream, &type, codes, &count, 0, nullptr);
    });
}

void BM_ReadPlcFileHeader(benchmark::State& state)
{
    CLargeFileFixture file;
    std::wstring path = file.Path();
    for (auto _ : state) {
        BYTE type, option, pbs;
        std::vector<BYTE> models, extra, aliases;
        int error = 0;
        CString name = ReadPlcFileHeader(path.c_str(), &type, &models, &extra, &aliases, &option, &pbs, 0, &error);
        benchmark::DoNotOptimize(name);
        if (name.empty())
            state.SkipWithError("header not read");
    }
    state.counters["header_bytes"] = static_cast<double>(SharedHeaderBytes(file));
}
BENCHMARK(BM_ReadPlcFileHeader);

void BM_LoadDeviceTable(benchmark::State& state)
{
    CLargeFileFixture file;
    std::wstring path = file.Path();
    for (auto _ : state) {
        CPlcInfo info;
        bool loaded = info.LoadDeviceTable(0x10, 0x31, path.c_str(), L"Benchmark PLC");
        benchmark::DoNotOptimize(loaded);
        if (!loaded || info.deviceKinds.size() != 400)
            state.SkipWithError("device table not loaded");
    }
    state.SetBytesProcessed(state.iterations() * file.Size());
}
BENCHMARK(BM_LoadDeviceTable);

void BM_EditorReadPlcFileHeader(benchmark::State& state)
{
    CLargeFileFixture file(true);
    std::wstring path = file.Path();
    for (auto _ : state) {
        BYTE type, count, codes[wordbank::MODEL_CODE_BUFFER_SIZE];
        int error = 0;
        CString name = wordbank::ReadPlcFileHeader(path.c_str(), &type, codes, &count, 0, &error);
        benchmark::DoNotOptimize(name);
        if (name.empty())
            state.SkipWithError("header not read");
    }
    state.counters["header_bytes"] = static_cast<double>(EditorHeaderBytes(file));
}
BENCHMARK(BM_EditorReadPlcFileHeader);

void BM_EditorLoadDeviceTable(benchmark::State& state)
{
    CLargeFileFixture file(true);
    std::wstring path = file.Path();
    for (auto _ : state) {
        wordbank::CPlcInfo info;
        const int loaded = info.LoadDeviceTable(24, 0x31, path.c_str(), L"Benchmark PLC");
        benchmark::DoNotOptimize(loaded);
        if (!loaded || info.deviceKinds.size() != 400)
            state.SkipWithError("device table not loaded");
    }
    state.SetBytesProcessed(state.iterations() * file.Size());
}
BENCHMARK(BM_EditorLoadDeviceTable);

// The limits: the bytes each reader needs read in 64 KiB pieces, counting
// line ends. The editor reads a file of its own layout, so each reader is
// measured against a scan of the file it reads.
void ScanPlcFile(benchmark::State& state, bool displayFile, int64_t (*neededBytes)(const CLargeFileFixture&))
{
    CLargeFileFixture file(displayFile);
    const std::string path = file.NarrowPath();
    const int64_t needed = neededBytes ? neededBytes(file) : file.Size();
    if (needed <= 0) {
        state.SkipWithError("header not read");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanFileLineEnds(path, static_cast<std::size_t>(needed)));
    state.counters["bytes"] = static_cast<double>(needed);
}
void BM_ScanPlcFile(benchmark::State& state) { ScanPlcFile(state, false, nullptr); }
void BM_ScanEditorPlcFile(benchmark::State& state) { ScanPlcFile(state, true, nullptr); }
void BM_ScanPlcFileHeader(benchmark::State& state) { ScanPlcFile(state, false, SharedHeaderBytes); }
void BM_ScanEditorPlcFileHeader(benchmark::State& state) { ScanPlcFile(state, true, EditorHeaderBytes); }
BENCHMARK(BM_ScanPlcFile);
BENCHMARK(BM_ScanEditorPlcFile);
BENCHMARK(BM_ScanPlcFileHeader);
BENCHMARK(BM_ScanEditorPlcFileHeader);

void Figures(const CBenchResults& r)
{
    const struct {
        const char* figure;
        const char* benchmark;
        const char* scan;
    } readers[] = {{"dvc_header_vs_scan", "BM_ReadPlcFileHeader", "BM_ScanPlcFileHeader"},
                   {"dvc_table_vs_scan", "BM_LoadDeviceTable", "BM_ScanPlcFile"},
                   {"dvc_editor_header_vs_scan", "BM_EditorReadPlcFileHeader", "BM_ScanEditorPlcFileHeader"},
                   {"dvc_editor_table_vs_scan", "BM_EditorLoadDeviceTable", "BM_ScanEditorPlcFile"}};
    for (const auto& reader : readers)
        PrintFigure(reader.figure, r.Seconds(reader.scan) / r.Seconds(reader.benchmark), "ratio", ">=0.2");
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithFigures(argc, argv, Figures);
}
