// The library as its callers load it, with the system's own calls: under
// Wine no display is present, so only what needs no device is checked here.
#include "usbaccess/zdusb.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

struct NamedExport {
    const char* name;
    int ordinal;
};

// The names and ordinals callers may link against. The ordinals run from 1 to 16 without a gap,
// and the first test relies on 17 being unused.
const NamedExport EXPORTS[] = {
    {"ZdUSB_Open_mask", 1},
    {"ZdUSB_Open", 2},
    {"ZdUSB_Close", 3},
    {"ZdUSB_OpenPipe", 4},
    {"ZdUSB_VendorRequest", 5},
    {"ZdUSB_Check", 6},
    {"ZdUSB_ResetPipe", 7},
    {"ZdUSB_ResetDevice", 8},
    {"ZdUSB_GetDeviceDescriptor", 9},
    {"ZdUSB_GetConfigurationDescriptor", 10},
    {"ZdUSB_GetStatusEndpoint", 11},
    {"ZdUSB_OpenPipe_Overlapped", 12},
    {"ZdUSB_AbortPipe", 13},
    {"ZdUSB_GetOtherSpeedConfigurationDescriptor", 14},
    {"ZdUSB_GetDeviceQualifierDescriptor", 15},
    {"ZdUSB_CancelIo", 16},
};

// Looks an export up by number and gives it the type of its declaration in the header. A missing
// ordinal comes back as null, so the tests assert on the pointer before calling through it.
template <typename Function>
Function ByOrdinal(HMODULE module, int ordinal)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}

class ZdUsbLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        module = LoadLibraryA("ZdUSB.dll");
        // A failed assertion here skips the test body, but `TearDown` still runs, which is why it
        // checks `module` for null first.
        ASSERT_NE(module, nullptr) << GetLastError();
    }
    void TearDown() override
    {
        if (module) {
            EXPECT_TRUE(FreeLibrary(module));
        }
    }

    HMODULE module = nullptr;
};

TEST_F(ZdUsbLibrary, EveryExportResolvesByNameAndByOrdinal)
{
    for (const NamedExport& entry : EXPORTS) {
        const FARPROC byName = GetProcAddress(module, entry.name);
        const FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(entry.ordinal));
        EXPECT_NE(byName, nullptr) << entry.name;
        // Both lookups must give the same address, so a name listed under the wrong ordinal fails
        // even though each lookup works alone.
        EXPECT_EQ(byName, byOrdinal) << entry.name << " @" << entry.ordinal;
    }
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(17)), nullptr);
}

// Wine lists no present interface of the display's class: the enumeration
// ends at once with ERROR_NO_MORE_ITEMS, so every search finds nothing.
TEST_F(ZdUsbLibrary, NoDisplayIsFoundUnderWine)
{
    const auto open = ByOrdinal<decltype(&ZdUSB_Open)>(module, 2);
    const auto openMask = ByOrdinal<decltype(&ZdUSB_Open_mask)>(module, 1);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(openMask, nullptr);
    EXPECT_EQ(open(), -1);
    // Flags 0x1F switch on all five filters, from class to release, so the masked search is tried
    // at its strictest as well.
    EXPECT_EQ(openMask(0x1F, 0xFF, 0, 0x1A2B, 1, 0x100), -1);
}

TEST_F(ZdUsbLibrary, SlotsThatAreNotOpenFailWithoutReachingTheSystem)
{
    const auto check = ByOrdinal<decltype(&ZdUSB_Check)>(module, 6);
    const auto close = ByOrdinal<decltype(&ZdUSB_Close)>(module, 3);
    const auto openPipe = ByOrdinal<decltype(&ZdUSB_OpenPipe)>(module, 4);
    const auto vendor = ByOrdinal<decltype(&ZdUSB_VendorRequest)>(module, 5);
    const auto resetDevice = ByOrdinal<decltype(&ZdUSB_ResetDevice)>(module, 8);
    const auto deviceDescriptor = ByOrdinal<decltype(&ZdUSB_GetDeviceDescriptor)>(module, 9);
    const auto status = ByOrdinal<decltype(&ZdUSB_GetStatusEndpoint)>(module, 11);
    ASSERT_TRUE(check && close && openPipe && vendor && resetDevice && deviceDescriptor && status);

    BYTE buffer[18];
    // The 0xFF fill makes a stray write visible: the last loop expects all 18 bytes unchanged
    // after the failed calls.
    FillMemory(buffer, sizeof buffer, 0xFF);
    // A negative number, the first slot and several high ones all have to be treated as not open,
    // since nothing was opened before.
    for (const int slot : {-1, 0, 127, 128, 200}) {
        // 1 means the slot is not open. The other exports report failure as 0, or as an invalid
        // handle for the pipe.
        EXPECT_EQ(check(slot), 1) << slot;
        EXPECT_EQ(openPipe(slot, 1, 2), INVALID_HANDLE_VALUE) << slot;
        EXPECT_EQ(vendor(slot, 1, 0, 1, 0, 0, sizeof buffer, buffer), 0) << slot;
        EXPECT_EQ(resetDevice(slot), 0) << slot;
        EXPECT_EQ(deviceDescriptor(slot, buffer), 0) << slot;
        EXPECT_EQ(status(slot, 0x81, buffer), 0) << slot;
    }
    // Closing returns nothing to compare, so what counts is that these calls come back without a
    // crash.
    close(300);
    close(-1);
    close(0);
    for (const BYTE b : buffer)
        EXPECT_EQ(b, 0xFF) << "nothing was written";
}

TEST_F(ZdUsbLibrary, PipeRequestsOnABadHandleFail)
{
    const auto resetPipe = ByOrdinal<decltype(&ZdUSB_ResetPipe)>(module, 7);
    const auto abortPipe = ByOrdinal<decltype(&ZdUSB_AbortPipe)>(module, 13);
    const auto cancelIo = ByOrdinal<decltype(&ZdUSB_CancelIo)>(module, 16);
    ASSERT_TRUE(resetPipe && abortPipe && cancelIo);
    EXPECT_EQ(resetPipe(INVALID_HANDLE_VALUE), 0);
    EXPECT_EQ(abortPipe(INVALID_HANDLE_VALUE), 0);
    // The negative wait asks for no pause, so only the bad handle decides the result.
    EXPECT_EQ(cancelIo(INVALID_HANDLE_VALUE, -1), 0);
}

// Loading again after an unload sets the table up afresh.
TEST(ZdUsbLibraryLifetime, LoadsAndUnloadsRepeatedly)
{
    for (int round = 0; round < 3; ++round) {
        HMODULE module = LoadLibraryA("ZdUSB.dll");
        ASSERT_NE(module, nullptr) << round;
        const auto check = ByOrdinal<decltype(&ZdUSB_Check)>(module, 6);
        ASSERT_NE(check, nullptr);
        // Slot 0 reads as not open in each round, so no open slot is carried over from the round
        // before.
        EXPECT_EQ(check(0), 1) << round;
        EXPECT_TRUE(FreeLibrary(module)) << round;
        // A null module handle shows that the unload really happened. Were the library still
        // loaded, the next `LoadLibraryA` would just return the same module with its old state.
        EXPECT_EQ(GetModuleHandleA("ZdUSB.dll"), nullptr) << round;
    }
}

} // namespace
