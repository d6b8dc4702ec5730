// The USB access library over the whole stand-in stack: the device search
// with many displays present. Each search builds one interface list and
// passes over the displays already open, so opening n displays one after
// another makes n(n+1)/2 open attempts, and one open costs in proportion
// to n. Pipe transfers are the driver's benchmark (bench/dispusb).
#include "driver/dispusb.h"
#include "simulation/iomanager/io_manager.h"
#include "simulation/usbdevice/simulated_usb_display.h"
#include "tests/usbaccess/bound_library.h"
#include "tests/usbaccess/io_manager_port.h"
#include "bench/support/bench_figures.h"
#include "usbaccess/device_search.h"
#include "usbaccess/usb_requests.h"
#include "usbaccess/zdusb.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

class CStack {
public:
    explicit CStack(int displays) : m_io(m_fw), m_port(m_io)
    {
        m_fw.LoadDriver(DriverEntry);
        for (int n = 0; n < displays; ++n) {
            m_displays.push_back(std::make_unique<usbdevice::CSimulatedUsbDisplay>(m_fw, usbdevice::DisplayConfig{},
                                                                                   "zd" + std::to_string(n)));
            m_fw.AddDevice(*m_displays.back());
            m_fw.Start(static_cast<std::size_t>(n));
        }
    }
    ~CStack()
    {
        m_library.reset();
        for (std::size_t i = 0; i < m_fw.DeviceCount(); ++i)
            m_fw.Remove(i);
    }

    driverfw::CFramework m_fw;
    std::vector<std::unique_ptr<usbdevice::CSimulatedUsbDisplay>> m_displays;
    iomgr::CIoManager m_io;
    CIoManagerUsbPort m_port;
    std::unique_ptr<CBoundLibrary> m_library = std::make_unique<CBoundLibrary>(m_port);
};

// The most interface lists one search built, over every case.
double g_listsPerSearch = 0;

// Opens every present display, one ZdUSB_Open each.
void BM_OpenEveryDisplay(benchmark::State& state)
{
    const int displays = static_cast<int>(state.range(0));
    CStack stack(displays);
    const int listsBefore = stack.m_port.ListsBuilt();
    for (auto _ : state) {
        for (int n = 0; n < displays; ++n)
            if (ZdUSB_Open() != n)
                state.SkipWithError("a display was not found");
        state.PauseTiming();
        stack.m_library->Access().table.CloseAllDevices();
        state.ResumeTiming();
    }
    const double lists = static_cast<double>(stack.m_port.ListsBuilt() - listsBefore);
    state.counters["lists_per_sweep"] = lists / static_cast<double>(state.iterations());
    g_listsPerSearch = std::max(g_listsPerSearch, lists / static_cast<double>(state.iterations() * displays));
    state.counters["per_open"] = benchmark::Counter(static_cast<double>(displays),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenEveryDisplay)->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);

// The limit of what a search pays for each display present: any search
// that does not remember devices opens it, asks its descriptor and closes
// it again, through the same stand-in stack.
void BM_LookAtOneDisplay(benchmark::State& state)
{
    CStack stack(1);
    const std::string path = stack.m_io.DeviceInterfaces(GUID_DEVINTERFACE_DISPLAY_USB).at(0);
    std::uint8_t descriptor[DEVICE_DESCRIPTOR_SIZE];
    for (auto _ : state) {
        const UsbHandle device = OpenDevicePath(stack.m_port, path);
        if (device == InvalidUsbHandle() || !IoctlGetDeviceDescriptor(stack.m_port, device, descriptor))
            state.SkipWithError("the display did not answer");
        stack.m_port.CloseHandle(device);
    }
}
BENCHMARK(BM_LookAtOneDisplay);

// The cost of one open at 128 displays against one at 16: 8 where a search
// cost grows with the count (each search passes over the displays already
// open), 64 where it grows with its square. What one more display present
// adds to an open (the growth from 16 to 128, per display), against the
// look at one display that no search can do without. And the interface
// lists each search builds: one.
void Figures(const CBenchResults& r)
{
    const double per16 = r.Seconds("BM_OpenEveryDisplay/16") / 16;
    const double per128 = r.Seconds("BM_OpenEveryDisplay/128") / 128;
    PrintFigure("zdusb_open_cost_128_vs_16", per128 / per16, "x", "<=10");
    const double perDisplay = (per128 - per16) / (128 - 16);
    const double look = r.Seconds("BM_LookAtOneDisplay");
    char note[160];
    std::snprintf(note, sizeof note, "(%.2f us a display present, %.2f us to open one, ask its descriptor and close it)",
                  perDisplay * 1e6, look * 1e6);
    PrintFigure("zdusb_open_cost_per_display_vs_look", perDisplay / look, "x", "<=1", note);
    PrintFigure("zdusb_lists_per_search", g_listsPerSearch, "x", "<=1");
}

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithFigures(argc, argv, Figures);
}
