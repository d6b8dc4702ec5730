// Driver time per request on the framework stand-in, the device answering
// at once: reads and writes of 64 B, 4 KiB, 64 KiB and 1 MiB through the
// I/O manager, in the deterministic mode (driver and stand-in work only, no
// thread hand-overs). The threaded write runs completions on a worker
// thread, as deferred procedure calls do, and counts the threads its
// request blocks were sent from: every chunk after the first goes out from
// the completion routine of the one before, on that one thread.
#include <benchmark/benchmark.h>

#include <mutex>
#include <set>
#include <thread>

#include "bench/support/bench_figures.h"
#include "driver/dispusb.h"
#include "simulation/iomanager/io_manager.h"
#include "simulation/usbdevice/simulated_usb_display.h"

namespace {

// The simulated display, with the threads that submitted bulk request
// blocks noted.
class RecordingBus : public driverfw::LowerDevice {
public:
    explicit RecordingBus(driverfw::Framework& fw) : display(fw) {}
    void Submit(const std::shared_ptr<driverfw::BusPacket>& packet) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
            ++urbs;
        }
        display.Submit(packet);
    }
    void Cancel(const std::shared_ptr<driverfw::BusPacket>& packet) override { display.Cancel(packet); }
    void Unplug() override { display.Unplug(); }
    std::string InstanceId() const override { return display.InstanceId(); }

    usbdevice::SimulatedUsbDisplay display;
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::size_t urbs = 0;
};

struct Setup {
    explicit Setup(driverfw::Mode mode) : fw(mode), bus(fw), io(fw)
    {
        bus.display.RecordOutTransfers(false);
        fw.LoadDriver(DriverEntry);
        fw.AddDevice(bus);
        fw.Start();
        pipe = io.Open(io.DeviceInterfaces(GUID_DEVINTERFACE_DISPLAY_USB).at(0) + "\\if000pipe001");
        bus.urbs = 0;
    }
    ~Setup()
    {
        io.Close(pipe);
        fw.Remove();
    }
    driverfw::Framework fw;
    RecordingBus bus;
    iomgr::IoManager io;
    iomgr::Handle pipe;
};

void Write(benchmark::State& state, driverfw::Mode mode)
{
    Setup s(mode);
    const auto length = static_cast<std::uint32_t>(state.range(0));
    const std::vector<std::uint8_t> data(length, 0x5A);
    std::size_t threads = 0;
    std::int64_t requests = 0;
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> lock(s.bus.mutex);
            s.bus.threads.clear();
        }
        std::uint32_t written = 0;
        if (!s.io.Write(s.pipe, data.data(), length, &written) || written != length)
            state.SkipWithError("write failed");
        threads += s.bus.threads.size();
        ++requests;
    }
    state.SetItemsProcessed(requests);
    state.SetBytesProcessed(requests * length);
    state.counters["urbs_per_request"] = static_cast<double>(s.bus.urbs) / static_cast<double>(requests);
    state.counters["threads_per_request"] = static_cast<double>(threads) / static_cast<double>(requests);
}

void BM_Write(benchmark::State& state) { Write(state, driverfw::Mode::Deterministic); }
void BM_WriteThreaded(benchmark::State& state) { Write(state, driverfw::Mode::Threaded); }

// A read returns at most one 4096-byte transfer, so the caller reads in a
// loop: the figures are per read request.
void BM_Read(benchmark::State& state)
{
    Setup s(driverfw::Mode::Deterministic);
    const auto length = static_cast<std::uint32_t>(state.range(0));
    const std::uint32_t chunk = length < MAX_TRANSFER_SIZE ? length : MAX_TRANSFER_SIZE;
    const usbdevice::Bytes answer(chunk, 0xA5);
    std::vector<std::uint8_t> buffer(chunk);
    std::int64_t requests = 0;
    for (auto _ : state) {
        for (std::uint32_t done = 0; done < length;) {
            s.bus.display.QueueIn(0x81, usbdevice::Answer::WithData(answer));
            std::uint32_t got = 0;
            if (!s.io.Read(s.pipe, buffer.data(), chunk, &got) || got != chunk) {
                state.SkipWithError("read failed");
                break;
            }
            done += got;
            ++requests;
        }
    }
    state.SetItemsProcessed(requests);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
    state.counters["urbs_per_request"] = static_cast<double>(s.bus.urbs) / static_cast<double>(requests);
}

void Figures(const BenchResults& r)
{
    PrintFigure("dispusb_write_1mib", r.MegabytesPerSecond("BM_Write/1048576"), "MB/s", "none");
    PrintFigure("dispusb_read_1mib", r.MegabytesPerSecond("BM_Read/1048576"), "MB/s", "none");
}

} // namespace

BENCHMARK(BM_Write)->Arg(64)->Arg(4096)->Arg(65536)->Arg(1 << 20);
BENCHMARK(BM_WriteThreaded)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_Read)->Arg(64)->Arg(4096)->Arg(65536)->Arg(1 << 20);

int main(int argc, char** argv)
{
    return RunBenchmarksWithFigures(argc, argv, Figures);
}
