// The USB access library over the whole stand-in stack: the device search
// with many displays present (a fresh interface list for every index, so a
// sweep over n displays builds n(n+1)/2 lists), and pipe transfers from the
// caller's handle to the simulated display's bulk endpoints.
#include "driver/dispusb.h"
#include "simulation/iomanager/io_manager.h"
#include "simulation/usbdevice/simulated_usb_display.h"
#include "tests/usbaccess/bound_library.h"
#include "tests/usbaccess/io_manager_port.h"
#include "bench/support/bench_figures.h"
#include "usbaccess/zdusb.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kBulkIn = 0x81;
constexpr std::size_t kMaxPacket = 512;

struct Stack {
    explicit Stack(int displays) : io(fw), port(io)
    {
        fw.LoadDriver(DriverEntry);
        for (int n = 0; n < displays; ++n) {
            this->displays.push_back(std::make_unique<usbdevice::SimulatedUsbDisplay>(fw, usbdevice::DisplayConfig{},
                                                                                   "zd" + std::to_string(n)));
            fw.AddDevice(*this->displays.back());
            fw.Start(static_cast<std::size_t>(n));
        }
    }
    ~Stack()
    {
        library.reset();
        for (std::size_t i = 0; i < fw.DeviceCount(); ++i)
            fw.Remove(i);
    }

    driverfw::Framework fw;
    std::vector<std::unique_ptr<usbdevice::SimulatedUsbDisplay>> displays;
    iomgr::IoManager io;
    IoManagerUsbPort port;
    std::unique_ptr<BoundLibrary> library = std::make_unique<BoundLibrary>(port);
};

// Opens every present display, one ZdUSB_Open each.
void BM_OpenEveryDisplay(benchmark::State& state)
{
    const int displays = static_cast<int>(state.range(0));
    Stack stack(displays);
    const int listsBefore = stack.port.ListsBuilt();
    for (auto _ : state) {
        for (int n = 0; n < displays; ++n)
            if (ZdUSB_Open() != n)
                state.SkipWithError("a display was not found");
        state.PauseTiming();
        stack.library->Access().table.CloseAllDevices();
        state.ResumeTiming();
    }
    state.counters["lists_per_sweep"] =
        static_cast<double>(stack.port.ListsBuilt() - listsBefore) / static_cast<double>(state.iterations());
    state.counters["per_open"] = benchmark::Counter(static_cast<double>(displays),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenEveryDisplay)->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_PipeWrite(benchmark::State& state)
{
    Stack stack(1);
    const int slot = ZdUSB_Open();
    const UsbHandle pipe = ZdUSB_OpenPipe(slot, 0, 1);
    const std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        std::uint32_t count = 0;
        if (!stack.io.Write(pipe, data.data(), static_cast<std::uint32_t>(data.size()), &count) || count != data.size())
            state.SkipWithError("write failed");
    }
    stack.io.Close(pipe);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PipeWrite)->Arg(64)->Arg(4096)->Arg(65536)->Arg(1 << 20);

// Reads of at most 4096 bytes each until the display's transfer is in.
void BM_PipeRead(benchmark::State& state)
{
    Stack stack(1);
    const int slot = ZdUSB_Open();
    const UsbHandle pipe = ZdUSB_OpenPipe(slot, 0, 0);
    const auto length = static_cast<std::size_t>(state.range(0));
    const usbdevice::Bytes data(length, 0xA5);
    std::vector<std::uint8_t> buffer(4096);
    for (auto _ : state) {
        state.PauseTiming();
        stack.displays[0]->QueueInTransfer(kBulkIn, data);
        state.ResumeTiming();
        std::size_t received = 0;
        while (received < length) {
            std::uint32_t count = 0;
            if (!stack.io.Read(pipe, buffer.data(), 4096, &count) || count == 0) {
                state.SkipWithError("read failed");
                break;
            }
            received += count;
        }
        // A transfer of whole packets ends with a zero-length one, which
        // the next read takes.
        std::uint32_t count = 0;
        if (length % kMaxPacket == 0 && !stack.io.Read(pipe, buffer.data(), 4096, &count))
            state.SkipWithError("read failed");
    }
    stack.io.Close(pipe);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PipeRead)->Arg(64)->Arg(4096)->Arg(65536)->Arg(1 << 20);

// The cost of one open at 128 displays against one at 16: 8 where a search
// cost grew with the count, 64 where it grows with its square.
void Figures(const BenchResults& r)
{
    const double per16 = r.Seconds("BM_OpenEveryDisplay/16") / 16;
    const double per128 = r.Seconds("BM_OpenEveryDisplay/128") / 128;
    PrintFigure("zdusb_open_cost_128_vs_16", per128 / per16, "x", "none");
    PrintFigure("zdusb_pipe_write_1mib", r.MegabytesPerSecond("BM_PipeWrite/1048576"), "MB/s", "none");
    PrintFigure("zdusb_pipe_read_1mib", r.MegabytesPerSecond("BM_PipeRead/1048576"), "MB/s", "none");
}

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithFigures(argc, argv, Figures);
}
