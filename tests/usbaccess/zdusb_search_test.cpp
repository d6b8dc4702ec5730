// The device search and the slot table, over an in-memory system.
#include "tests/usbaccess/bound_library.h"
#include "tests/usbaccess/fake_usb_port.h"
#include "usbaccess/zdusb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The number `n` is the part of the path that varies, so each fake device has a path of its own.
// The tests rely on this to tell which device a slot holds, often between devices whose
// descriptors are identical.
std::string PathOf(int n)
{
    return "\\\\?\\usb#vid_1a2b&pid_0001#" + std::to_string(n) + "#{9470eea9-0499-4334-b93d-db9c92b6b307}";
}

// A path of exactly `length` characters.
std::string PathOfLength(std::size_t length)
{
    // PathOf(0) is shorter than both lengths used below, so it is padded with 'x'. The 259 and 260
    // character paths therefore differ only by one trailing character.
    std::string path = PathOf(0);
    path.resize(length, 'x');
    return path;
}

// Looks at the record of opens, not at the handles open now: a device whose handle was closed
// again still counts. Pair it with HandlesStillOpen() to prove that a handle was opened and then
// released.
bool Opened(const CFakeUsbPort& port, const std::string& path)
{
    const std::vector<std::string> paths = port.OpenPaths();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// One call of ZdUSB_Open_mask. Bits 0x01, 0x02, 0x04, 0x08 and 0x10 of `flags` switch on the
// comparison of class, subclass, vendor, product and release; a value whose bit is clear is not
// compared. With 0x0C, vendor 3C4D and product 0002, device 1 has the product but not the vendor,
// so device 2 is found.
struct FilterCase {
    const char* name;
    int flags, deviceClass, subClass, vendor, product, release;
    int device; // index of the device that must be found, -1 for none
};

// Device 0: class FF/00, 1A2B:0001, release 0100. Device 1: class 02/01,
// 1A2B:0002, release 0042. Device 2: class FF/03, 3C4D:0002, release 0123.
const FilterCase FILTER_CASES[] = {
    {"no filter", 0, 0, 0, 0, 0, 0, 0},
    {"class", 0x01, 0x02, 0, 0, 0, 0, 1},
    {"class by its low 8 bits", 0x01, 0x102, 0, 0, 0, 0, 1},
    {"class nobody has", 0x01, 0x77, 0, 0, 0, 0, -1},
    {"subclass", 0x02, 0, 0x03, 0, 0, 0, 2},
    {"vendor", 0x04, 0, 0, 0x3C4D, 0, 0, 2},
    {"vendor by its low 16 bits", 0x04, 0, 0, 0x13C4D, 0, 0, 2},
    {"product", 0x08, 0, 0, 0, 0x0002, 0, 1},
    {"vendor and product", 0x0C, 0, 0, 0x3C4D, 0x0002, 0, 2},
    {"release below 0x100", 0x10, 0, 0, 0, 0, 0x0042, 1},
    {"release above 0xFF", 0x10, 0, 0, 0, 0, 0x0123, 2},
    {"release differing above the low byte", 0x10, 0, 0, 0, 0, 0x0142, -1},
    {"every field", 0x1F, 0xFF, 0x03, 0x3C4D, 0x0002, 0x0123, 2},
    {"bits above the low byte are ignored", 0x100, 0x77, 0, 0, 0, 0, 0},
    {"unknown bit of the low byte is ignored", 0x20, 0x77, 0, 0, 0, 0, 0},
};

TEST(ZdUsbSearch, FilterPicksTheFirstMatchingDevice)
{
    for (const FilterCase& c : FILTER_CASES) {
        // A new port and library for each row keep the table empty, so a match lands in slot 0 and
        // no device is passed over because an earlier row opened it.
        CFakeUsbPort port;
        port.devices = {MakeFakeDevice(PathOf(0), 0xFF, 0x00, 0x1A2B, 0x0001, 0x0100),
                        MakeFakeDevice(PathOf(1), 0x02, 0x01, 0x1A2B, 0x0002, 0x0042),
                        MakeFakeDevice(PathOf(2), 0xFF, 0x03, 0x3C4D, 0x0002, 0x0123)};
        CBoundLibrary library(port);
        // Class and vendor values are cut to their field's width: 0x102 matches class 02 and
        // 0x13C4D matches vendor 3C4D. Release is compared over more than its low byte, so 0x0142
        // does not match device 1's 0042.
        const int slot = ZdUSB_Open_mask(c.flags, c.deviceClass, c.subClass, c.vendor, c.product, c.release);
        if (c.device < 0) {
            EXPECT_EQ(slot, -1) << c.name;
            EXPECT_EQ(port.HandlesStillOpen(), 0u) << c.name;
        } else {
            ASSERT_EQ(slot, 0) << c.name;
            char path[DEVICE_PATH_FIELD];
            // Each successful search here returns slot 0, so only the stored path shows which
            // device was picked.
            ASSERT_TRUE(library.Access().table.CopySlotPath(slot, path)) << c.name;
            EXPECT_EQ(path, PathOf(c.device)) << c.name;
            EXPECT_EQ(port.HandlesStillOpen(), 1u) << c.name;
        }
        EXPECT_EQ(port.ListsStillOpen(), 0) << c.name;
    }
}

TEST(ZdUsbSearch, NoDeviceGivesMinusOne)
{
    CFakeUsbPort port;
    CBoundLibrary library(port);
    EXPECT_EQ(ZdUSB_Open(), -1);
    // The interface list is built even when no device is present, and it must be released on this
    // failing way out too.
    EXPECT_EQ(port.ListsOpened(), 1);
    EXPECT_EQ(port.ListsStillOpen(), 0);
}

// A device that will not open, one that does not answer the descriptor read
// and one whose path does not fit a slot are each passed over; a fresh
// interface list is built for every index.
TEST(ZdUsbSearch, PassesOverDevicesItCannotUse)
{
    CFakeUsbPort port;
    port.devices = {MakeFakeDevice(PathOf(0), 0, 0, 1, 1, 1), MakeFakeDevice(PathOf(1), 0, 0, 1, 1, 1),
                    MakeFakeDevice(PathOfLength(260), 0, 0, 1, 1, 1), MakeFakeDevice(PathOfLength(259), 0, 0, 1, 1, 1)};
    // Devices 0 to 2 each fail for a different reason, which leaves device 3 as the only one that
    // can be returned. Its 259 characters are the longest path a slot accepts, since 260 is
    // refused.
    port.devices[0].opens = false;
    port.devices[1].answersDescriptor = false;
    CBoundLibrary library(port);

    ASSERT_EQ(ZdUSB_Open(), 0);
    char path[DEVICE_PATH_FIELD];
    ASSERT_TRUE(library.Access().table.CopySlotPath(0, path));
    EXPECT_EQ(path, PathOfLength(259));
    EXPECT_TRUE(Opened(port, PathOf(1)));
    EXPECT_FALSE(Opened(port, PathOfLength(260))) << "a path too long for a slot is never opened";
    EXPECT_EQ(port.HandlesStillOpen(), 1u) << "the silent device's handle is closed again";
    EXPECT_EQ(port.ListsOpened(), 1) << "one list of the present interfaces serves the whole search";
    EXPECT_EQ(port.ListsStillOpen(), 0);
}

TEST(ZdUsbSearch, DeviceAlreadyOpenIsPassedOver)
{
    CFakeUsbPort port;
    // Both devices carry the same descriptor values, so only the path can tell the search that
    // device 0 is already in use and move it on to device 1.
    port.devices = {MakeFakeDevice(PathOf(0), 0, 0, 1, 1, 1), MakeFakeDevice(PathOf(1), 0, 0, 1, 1, 1)};
    CBoundLibrary library(port);
    EXPECT_EQ(ZdUSB_Open(), 0);
    EXPECT_EQ(ZdUSB_Open(), 1);
    EXPECT_EQ(ZdUSB_Open(), -1);
    ZdUSB_Close(0);
    EXPECT_EQ(ZdUSB_Open(), 0) << "a closed slot and its device are free again";
}

TEST(ZdUsbSearch, FullTableRefusesAndClosesTheExtraHandle)
{
    CFakeUsbPort port;
    // The `<=` makes one device more than there are slots, so the last open fails for want of a
    // slot and not for want of a device.
    for (int n = 0; n <= DEVICE_SLOT_COUNT; ++n)
        port.devices.push_back(MakeFakeDevice(PathOf(n), 0, 0, 1, 1, 1));
    CBoundLibrary library(port);
    for (int slot = 0; slot < DEVICE_SLOT_COUNT; ++slot)
        ASSERT_EQ(ZdUSB_Open(), slot);
    EXPECT_EQ(ZdUSB_Open(), -1);
    EXPECT_EQ(port.HandlesStillOpen(), static_cast<std::size_t>(DEVICE_SLOT_COUNT));
    EXPECT_TRUE(Opened(port, PathOf(DEVICE_SLOT_COUNT))) << "the search goes on past a full table";

    // This frees both slot 57 and its device. The search now has two unused devices to choose
    // from, but slot 57 is the only place to put one.
    ZdUSB_Close(57);
    EXPECT_EQ(ZdUSB_Open(), 57) << "the first free slot is taken";

    library.Access().table.CloseAllDevices();
    EXPECT_EQ(port.HandlesStillOpen(), 0u);
    for (int slot = 0; slot < DEVICE_SLOT_COUNT; ++slot)
        EXPECT_EQ(ZdUSB_Check(slot), 1) << slot;
}

// Slots outside the table and free slots are never used: each export
// reports its failure and nothing reaches the system.
TEST(ZdUsbSearch, SlotsThatAreNotOpenSendNothing)
{
    CFakeUsbPort port;
    port.devices = {MakeFakeDevice(PathOf(0), 0, 0, 1, 1, 1)};
    CBoundLibrary library(port);
    ASSERT_EQ(ZdUSB_Open(), 0);
    // Taken after the one legitimate open, so that any difference at the end comes from the calls
    // in the loop.
    const std::size_t opensBefore = port.OpenPaths().size();
    const std::size_t callsBefore = port.Calls().size();

    std::uint8_t buffer[64];
    // With a single device open in slot 0, slot 1 lies inside the table but is free, while -1 lies
    // below it.
    for (const int slot : {-1, 1, 127, 128, 200, 300}) {
        // The failure value depends on the export: ZdUSB_Check gives 1, where 0 means open, the
        // requests give 0, and the pipe opens give the invalid handle.
        EXPECT_EQ(ZdUSB_Check(slot), 1) << slot;
        EXPECT_EQ(ZdUSB_VendorRequest(slot, 1, 0, 1, 0, 0, 4, buffer), 0) << slot;
        EXPECT_EQ(ZdUSB_ResetDevice(slot), 0) << slot;
        EXPECT_EQ(ZdUSB_GetDeviceDescriptor(slot, buffer), 0) << slot;
        EXPECT_EQ(ZdUSB_GetConfigurationDescriptor(slot, buffer, 64), 0) << slot;
        EXPECT_EQ(ZdUSB_GetOtherSpeedConfigurationDescriptor(slot, buffer, 64), 0) << slot;
        EXPECT_EQ(ZdUSB_GetDeviceQualifierDescriptor(slot, buffer), 0) << slot;
        EXPECT_EQ(ZdUSB_GetStatusEndpoint(slot, 0x81, buffer), 0) << slot;
        EXPECT_EQ(ZdUSB_OpenPipe(slot, 0, 0), InvalidUsbHandle()) << slot;
        EXPECT_EQ(ZdUSB_OpenPipe_Overlapped(slot, 0, 0), InvalidUsbHandle()) << slot;
        // Close returns nothing to test; the handle count after the loop shows that it left slot 0
        // alone.
        ZdUSB_Close(slot);
    }
    EXPECT_EQ(port.OpenPaths().size(), opensBefore);
    EXPECT_EQ(port.Calls().size(), callsBefore);
    EXPECT_EQ(port.HandlesStillOpen(), 1u) << "slot 0 stays open";
    EXPECT_EQ(ZdUSB_Check(0), 0);
}

TEST(ZdUsbSearch, UnloadingClosesEveryOpenSlot)
{
    CFakeUsbPort port;
    for (int n = 0; n < 5; ++n)
        port.devices.push_back(MakeFakeDevice(PathOf(n), 0, 0, 1, 1, 1));
    CBoundLibrary library(port);
    for (int n = 0; n < 5; ++n)
        ASSERT_EQ(ZdUSB_Open(), n);
    // Leaves a gap between open slots, so CloseAllDevices has to go on past a free slot to reach 3
    // and 4.
    ZdUSB_Close(2);
    library.Access().table.CloseAllDevices();
    EXPECT_EQ(port.HandlesStillOpen(), 0u);
}

// Opens and closes from several threads at once: no slot is handed out
// twice and every handle is closed in the end.
TEST(ZdUsbSearch, ThreadsShareTheTable)
{
    constexpr int THREADS = 8;
    constexpr int DEVICES = 64;
    CFakeUsbPort port;
    for (int n = 0; n < DEVICES; ++n)
        port.devices.push_back(MakeFakeDevice(PathOf(n), 0, 0, 1, 1, 1));
    CBoundLibrary library(port);

    // Sized before the threads start and never resized; each thread appends only to its own
    // element, so no lock is needed.
    std::vector<std::vector<int>> held(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            // Rounds 0, 3, ... 18 close their slot at once, so a thread keeps at most 13 of its
            // 20. Eight threads would keep 104, more than the 64 devices, so some opens must fail
            // and are skipped.
            for (int round = 0; round < 20; ++round) {
                const int slot = ZdUSB_Open();
                if (slot < 0)
                    continue;
                if (round % 3 == 0)
                    ZdUSB_Close(slot);
                else
                    held[t].push_back(slot);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // A slot held twice enters the set once but is counted twice, so the sizes differ. Reading
    // `held` is sound only after the joins above.
    std::set<int> slots;
    std::size_t count = 0;
    for (const std::vector<int>& mine : held) {
        count += mine.size();
        slots.insert(mine.begin(), mine.end());
    }
    EXPECT_EQ(slots.size(), count) << "a slot was handed to two callers";
    EXPECT_EQ(port.HandlesStillOpen(), count);
    for (const int slot : slots)
        EXPECT_EQ(ZdUSB_Check(slot), 0) << slot;

    // The joined threads must go before the vector is reused, because joining one of them a second
    // time would throw.
    threads.clear();
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            for (const int slot : held[t])
                ZdUSB_Close(slot);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(port.HandlesStillOpen(), 0u);
}

} // namespace
