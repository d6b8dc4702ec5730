// Driver time on the framework stand-in, the device answering at once:
// reads and writes of 64 B, 4 KiB, 64 KiB and 1 MiB through the I/O
// manager, in the deterministic mode (driver and stand-in work only, no
// thread hand-overs), and a threaded write whose completions run on the
// stand-in's worker threads. Figures: the time per 4 KiB chunk of a 1 MiB
// write against a plain copy of the same bytes, and the request blocks
// each request sends against the chunks the transfer rules give it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "bench/support/bench_figures.h"
#include "driver/dispusb.h"
#include "simulation/iomanager/io_manager.h"
#include "simulation/usbdevice/simulated_usb_display.h"

namespace {

constexpr std::uint32_t CHUNK = 4096;
constexpr std::uint32_t PACKET = 512;

// The simulated display, with the request blocks it was sent counted.
class CCountingBus : public driverfw::ILowerDevice {
public:
    explicit CCountingBus(driverfw::CFramework& fw) : m_display(fw) {}
    void Submit(const std::shared_ptr<driverfw::BusPacket>& packet) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_urbs;
        }
        m_display.Submit(packet);
    }
    void Cancel(const std::shared_ptr<driverfw::BusPacket>& packet) override { m_display.Cancel(packet); }
    void Unplug() override { m_display.Unplug(); }
    std::string InstanceId() const override { return m_display.InstanceId(); }

    std::size_t Urbs()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_urbs;
    }

    usbdevice::CSimulatedUsbDisplay m_display;
    std::mutex m_mutex;
    std::size_t m_urbs = 0;
};

class CSetup {
public:
    explicit CSetup(driverfw::Mode mode) : m_fw(mode), m_bus(m_fw), m_io(m_fw)
    {
        m_bus.m_display.RecordOutTransfers(false);
        m_fw.LoadDriver(DriverEntry);
        m_fw.AddDevice(m_bus);
        m_fw.Start();
        m_pipe = m_io.Open(m_io.DeviceInterfaces(GUID_DEVINTERFACE_DISPLAY_USB).at(0) + "\\if000pipe001");
        m_urbsBefore = m_bus.Urbs();
    }
    ~CSetup()
    {
        m_io.Close(m_pipe);
        m_fw.Remove();
    }
    double UrbsPer(std::int64_t requests) { return double(m_bus.Urbs() - m_urbsBefore) / double(requests); }

    driverfw::CFramework m_fw;
    CCountingBus m_bus;
    iomgr::CIoManager m_io;
    iomgr::Handle m_pipe;
    std::size_t m_urbsBefore = 0;
};

// The chunks the transfer rules give a write: whole 4 KiB chunks, the
// rest, and a zero-length one after a whole number of packets.
double ChunksOfWrite(std::uint32_t length)
{
    const std::uint32_t chunk = length < CHUNK ? length : CHUNK;
    return double(length / chunk + (length % chunk ? 1 : 0) + (length % PACKET == 0 ? 1 : 0));
}

// Request blocks per request less the chunks it should take, by case.
std::map<std::string, double> g_extraUrbsPerRequest;

void Write(benchmark::State& state, driverfw::Mode mode)
{
    CSetup s(mode);
    const auto length = static_cast<std::uint32_t>(state.range(0));
    const std::vector<std::uint8_t> data(length, 0x5A);
    std::int64_t requests = 0;
    for (auto _ : state) {
        std::uint32_t written = 0;
        if (!s.m_io.Write(s.m_pipe, data.data(), length, &written) || written != length)
            state.SkipWithError("write failed");
        ++requests;
    }
    state.SetItemsProcessed(requests);
    state.SetBytesProcessed(requests * length);
    state.counters["urbs_per_request"] = s.UrbsPer(requests);
    g_extraUrbsPerRequest["write/" + std::to_string(length)] = s.UrbsPer(requests) - ChunksOfWrite(length);
}

// The limit: a plain copy of the bytes a write moves.
void BM_Copy(benchmark::State& state)
{
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::vector<std::uint8_t> from(length, 0x5A);
    std::vector<std::uint8_t> to(length);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), length);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_Write(benchmark::State& state) { Write(state, driverfw::Mode::Deterministic); }
void BM_WriteThreaded(benchmark::State& state) { Write(state, driverfw::Mode::Threaded); }

// A read returns at most one 4096-byte transfer, so the caller reads in a
// loop: the figures are per read request.
void BM_Read(benchmark::State& state)
{
    CSetup s(driverfw::Mode::Deterministic);
    const auto length = static_cast<std::uint32_t>(state.range(0));
    const std::uint32_t chunk = length < CHUNK ? length : CHUNK;
    const usbdevice::Bytes answer(chunk, 0xA5);
    std::vector<std::uint8_t> buffer(chunk);
    std::int64_t requests = 0;
    for (auto _ : state) {
        for (std::uint32_t done = 0; done < length;) {
            s.m_bus.m_display.QueueIn(0x81, usbdevice::Answer::WithData(answer));
            std::uint32_t got = 0;
            if (!s.m_io.Read(s.m_pipe, buffer.data(), chunk, &got) || got != chunk) {
                state.SkipWithError("read failed");
                break;
            }
            done += got;
            ++requests;
        }
    }
    state.SetItemsProcessed(requests);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
    state.counters["urbs_per_request"] = s.UrbsPer(requests);
    // A read takes one transfer of at most one chunk.
    g_extraUrbsPerRequest["read/" + std::to_string(length)] = s.UrbsPer(requests) - 1;
}

void Figures(const CBenchResults& r)
{
    // Per 4 KiB chunk of a 1 MiB write, against a plain copy of the same
    // 1 MiB cut into the same chunks: the chunk counts cancel. Nothing
    // bounds the stand-in's handling of a request from below, so the goal
    // only guards against a slowdown: the 4.1 to 5.0 measured on this
    // machine, and about a third more for noise.
    PrintFigure("dispusb_write_chunk_vs_copy", r.Seconds("BM_Write/1048576") / r.Seconds("BM_Copy/1048576"), "x",
                "<=6.5");
    // Exactly the chunks: a block too many is a round trip more, one too
    // few a chunk (or the closing zero-length packet) not sent.
    double worst = 0;
    std::string worstCase = "every case";
    for (const auto& [name, extra] : g_extraUrbsPerRequest)
        if (std::fabs(extra) > worst) {
            worst = std::fabs(extra);
            worstCase = name;
        }
    PrintFigure("dispusb_urbs_off_chunks", worst, "urbs", "<=0",
                "(the most request blocks a request sent more or fewer than its chunks: " + worstCase + ")");
}

} // namespace

BENCHMARK(BM_Copy)->Arg(1 << 20);
BENCHMARK(BM_Write)->Arg(64)->Arg(4096)->Arg(65536)->Arg(1 << 20);
BENCHMARK(BM_WriteThreaded)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_Read)->Arg(64)->Arg(4096)->Arg(65536)->Arg(1 << 20);

int main(int argc, char** argv)
{
    return RunBenchmarksWithFigures(argc, argv, Figures);
}
