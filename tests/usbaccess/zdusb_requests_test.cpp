// The requests the exports send: codes, input bytes, output lengths and
// the handles they go to, over an in-memory system.
#include "tests/usbaccess/bound_library.h"
#include "tests/usbaccess/fake_usb_port.h"
#include "usbaccess/zdusb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pipe paths are this string plus a suffix, which `PipePathsNameInterfaceAndPipe` checks.
const std::string DEVICE_PATH = "\\\\?\\usb#vid_1a2b&pid_0001#5&1#{9470eea9-0499-4334-b93d-db9c92b6b307}";

// Opens one fake device through the real export, so each test starts with slot 0 in use and its
// device handle at hand for comparing where requests went.
class ZdUsbRequests : public testing::Test {
protected:
    void SetUp() override
    {
        port.devices = {MakeFakeDevice(DEVICE_PATH, 0xFF, 0, 0x1A2B, 0x0001, 0x0100)};
        slot = ZdUSB_Open();
        ASSERT_EQ(slot, 0);
        device = library.Access().table.GetSlotHandle(slot);
        // Opening the slot can send requests of its own. Their number is kept so that `Sent`
        // starts after them.
        callsBefore = port.Calls().size();
    }

    // The requests sent since the slot was opened.
    std::vector<ControlCall> Sent() const
    {
        const std::vector<ControlCall> calls = port.Calls();
        return {calls.begin() + static_cast<std::ptrdiff_t>(callsBefore), calls.end()};
    }

    // The port is declared before the library bound to it, so it is built first and destroyed
    // last.
    CFakeUsbPort port;
    CBoundLibrary library{port};
    int slot = -1;
    UsbHandle device = nullptr;
    std::size_t callsBefore = 0;
};

TEST_F(ZdUsbRequests, VendorRecipientsMapToUrbFunctions)
{
    const struct {
        int recipient;
        // 0x103 behaves as 3, so the low byte of the recipient decides. 4 and -1 name no
        // recipient, and the call has to fail without sending a request.
        std::uint8_t function; // 0: nothing is sent
    } cases[] = {{0, 0x17}, {1, 0x18}, {2, 0x19}, {3, 0x20}, {4, 0}, {0x103, 0x20}, {-1, 0}};
    for (const auto& c : cases) {
        std::uint8_t data[2] = {0xAA, 0xBB};
        // Counted afresh for each case, because the log keeps growing across the table.
        const std::size_t before = port.Calls().size();
        const int result = ZdUSB_VendorRequest(slot, 0, c.recipient, 1, 0, 0, 2, data);
        const std::vector<ControlCall> calls = port.Calls();
        if (c.function == 0) {
            EXPECT_EQ(result, 0) << c.recipient;
            EXPECT_EQ(calls.size(), before) << c.recipient;
            continue;
        }
        EXPECT_NE(result, 0) << c.recipient;
        ASSERT_EQ(calls.size(), before + 1) << c.recipient;
        EXPECT_EQ(calls.back().input.at(0), c.function) << c.recipient;
        EXPECT_EQ(calls.back().input.at(1), 0) << c.recipient;
    }
}

TEST_F(ZdUsbRequests, VendorInSendsTheHeaderAndFillsTheCallersBuffer)
{
    port.answer = [](const ControlCall& call, void* output) {
        // Three bytes are written although eight are asked for, which leaves the rest of the
        // caller's buffer to be checked.
        if (call.code == IOCTL_ZDUSB_VENDORREQUEST_IN)
            std::memcpy(output, "\x11\x22\x33", 3);
        return true;
    };
    std::uint8_t buffer[8];
    std::memset(buffer, 0xFF, sizeof buffer);
    // The arguments are wider than their fields on purpose: 0x1A2 goes out as A2, 0x12345 as 45 23
    // and 0x6789A as 9A 78.
    EXPECT_NE(ZdUSB_VendorRequest(slot, 1, 1, 0x1A2, 0x12345, 0x6789A, 8, buffer), 0);

    const std::vector<ControlCall> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].handle, device);
    // The literal is compared, not the constant used in the answer above, so a changed request
    // code fails here instead of changing both sides together.
    EXPECT_EQ(sent[0].code, 0x22000Cu);
    // URB function, reserved, transfer flags 2 (short transfer is fine),
    // reserved bits, bRequest, wValue, wIndex, reserved: low bits of each.
    EXPECT_EQ(sent[0].input, (Bytes{0x18, 0, 0, 0, 2, 0, 0, 0, 0, 0xA2, 0x45, 0x23, 0x9A, 0x78, 0, 0}));
    EXPECT_EQ(sent[0].outputLength, 8u);
    // The fourth byte is still 0xFF: the call neither clears nor overwrites what the device did
    // not fill.
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{0x11, 0x22, 0x33, 0xFF}));
}

TEST_F(ZdUsbRequests, VendorOutSendsHeaderAndDataAsOneBlock)
{
    const std::uint8_t data[3] = {1, 2, 3};
    // For OUT the data travels in the input, behind the 16-byte header: three bytes make 19, and
    // the output length is 0. The transfer flags are 0 here, where an IN request has 2.
    EXPECT_NE(ZdUSB_VendorRequest(slot, 0, 2, 0x05, 0x0102, 0x0304, 3, const_cast<std::uint8_t*>(data)), 0);
    // A null buffer is accepted here because the length is 0.
    EXPECT_NE(ZdUSB_VendorRequest(slot, 0, 0, 0x06, 0, 0, 0, nullptr), 0);

    const std::vector<ControlCall> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, 0x220010u);
    EXPECT_EQ(sent[0].input, (Bytes{0x19, 0, 0, 0, 0, 0, 0, 0, 0, 0x05, 0x02, 0x01, 0x04, 0x03, 0, 0, 1, 2, 3}));
    EXPECT_EQ(sent[0].outputLength, 0u);
    EXPECT_EQ(sent[1].input.size(), 16u) << "an OUT request of length 0 is the header alone";
}

TEST_F(ZdUsbRequests, VendorLengthsAControlTransferCannotCarryAreRefused)
{
    // Larger than any length tried below, so a refusal comes from the length itself and no call
    // has to read past the buffer.
    std::vector<std::uint8_t> big(70000);
    for (const int direction : {0, 1}) {
        for (const int length : {-1, 65536, 70000}) {
            EXPECT_EQ(ZdUSB_VendorRequest(slot, direction, 0, 1, 0, 0, length, big.data()), 0)
                << "direction " << direction << " length " << length;
        }
    }
    EXPECT_TRUE(Sent().empty());

    // 65535 is the most a control transfer's 16-bit length field can hold, so it has to pass in
    // both directions, while 65536 was refused.
    EXPECT_NE(ZdUSB_VendorRequest(slot, 0, 0, 1, 0, 0, 65535, big.data()), 0);
    EXPECT_NE(ZdUSB_VendorRequest(slot, 1, 0, 1, 0, 0, 65535, big.data()), 0);
    const std::vector<ControlCall> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    // For OUT the length shows in the input, 16 + 65535 = 65551 bytes. For IN it shows as the
    // output length.
    EXPECT_EQ(sent[0].input.size(), 16u + 65535u);
    EXPECT_EQ(sent[1].outputLength, 65535u);
}

// A length with no buffer behind it is refused before anything is sent.
TEST_F(ZdUsbRequests, NullBuffersAreRefusedAndNothingIsSent)
{
    EXPECT_EQ(ZdUSB_GetConfigurationDescriptor(slot, nullptr, 100), 0);
    EXPECT_EQ(ZdUSB_GetOtherSpeedConfigurationDescriptor(slot, nullptr, 100), 0);
    EXPECT_EQ(ZdUSB_GetDeviceDescriptor(slot, nullptr), 0);
    EXPECT_EQ(ZdUSB_GetDeviceQualifierDescriptor(slot, nullptr), 0);
    EXPECT_EQ(ZdUSB_GetStatusEndpoint(slot, 0x81, nullptr), 0);
    EXPECT_TRUE(Sent().empty());
    // Comes after the check that nothing was sent, because this call is allowed to succeed.
    EXPECT_EQ(ZdUSB_GetConfigurationDescriptor(slot, nullptr, 0), 1) << "no length needs no buffer";
}

TEST_F(ZdUsbRequests, VendorFailureIsReported)
{
    // Each request now fails at the system, and both directions have to pass that on as 0.
    port.answer = [](const ControlCall&, void*) { return false; };
    std::uint8_t buffer[4] = {};
    EXPECT_EQ(ZdUSB_VendorRequest(slot, 1, 0, 1, 0, 0, 4, buffer), 0);
    EXPECT_EQ(ZdUSB_VendorRequest(slot, 0, 0, 1, 0, 0, 4, buffer), 0);
}

TEST_F(ZdUsbRequests, DescriptorReadsCarryTheirRequest)
{
    using Read = int (*)(int, void*, int);
    // The device and qualifier reads take no length, so small lambdas fit them to the common
    // signature and their length column goes unused. They have to ask for their fixed sizes, 18
    // and 10 bytes.
    const struct {
        const char* name;
        Read read;
        int length;
        std::uint8_t type;
        std::uint32_t outputLength;
    } cases[] = {
        {"device", [](int s, void* b, int) { return ZdUSB_GetDeviceDescriptor(s, b); }, 0, 1, 18},
        {"configuration", ZdUSB_GetConfigurationDescriptor, 100, 2, 100},
        {"other speed", ZdUSB_GetOtherSpeedConfigurationDescriptor, 100, 7, 100},
        {"qualifier", [](int s, void* b, int) { return ZdUSB_GetDeviceQualifierDescriptor(s, b); }, 0, 6, 10},
    };
    port.answer = [](const ControlCall& call, void* output) {
        // Fills the whole requested output with the descriptor type. The last requested byte then
        // has to hold the type and the next one the zero set before, which pins the transfer to
        // its exact length.
        std::memset(output, call.input.at(0), call.outputLength);
        return true;
    };
    for (const auto& c : cases) {
        std::uint8_t buffer[128];
        std::memset(buffer, 0, sizeof buffer);
        const std::size_t before = port.Calls().size();
        EXPECT_EQ(c.read(slot, buffer, c.length), 1) << c.name;
        const std::vector<ControlCall> calls = port.Calls();
        ASSERT_EQ(calls.size(), before + 1) << c.name;
        EXPECT_EQ(calls.back().code, 0x220014u) << c.name;
        EXPECT_EQ(calls.back().handle, device) << c.name;
        // The type goes in the first of four bytes and the others are zero. A device read reaches
        // this answer too, unless the port serves it from the fake device's own descriptor.
        EXPECT_EQ(calls.back().input, (Bytes{c.type, 0, 0, 0})) << c.name;
        EXPECT_EQ(calls.back().outputLength, c.outputLength) << c.name;
        EXPECT_EQ(buffer[c.outputLength - 1], c.type) << c.name;
        EXPECT_EQ(buffer[c.outputLength], 0) << c.name;
    }

    std::uint8_t buffer[4];
    // Negative lengths are refused even though a real buffer is given.
    EXPECT_EQ(ZdUSB_GetConfigurationDescriptor(slot, buffer, -1), 0);
    EXPECT_EQ(ZdUSB_GetOtherSpeedConfigurationDescriptor(slot, buffer, -5), 0);
    port.answer = [](const ControlCall&, void*) { return false; };
    EXPECT_EQ(ZdUSB_GetDeviceQualifierDescriptor(slot, buffer), 0);
    EXPECT_EQ(ZdUSB_GetConfigurationDescriptor(slot, buffer, 4), 0);
}

TEST_F(ZdUsbRequests, CheckTellsReadyFromNotReady)
{
    const struct {
        bool succeeds;
        std::uint32_t value;
        // 0x100 counts as ready although its lowest byte is zero, so a test of the first byte
        // alone would fail. The last case shows that a failed request means not ready whatever
        // value it wrote.
        int expected;
    } cases[] = {{true, 1, 0}, {true, 0x100, 0}, {true, 0, 2}, {false, 1, 2}};
    for (const auto& c : cases) {
        // The answer refers to this round's case, so it must not be called once the round is over.
        // The next round replaces it.
        port.answer = [&](const ControlCall& call, void* output) {
            EXPECT_EQ(call.code, 0x220018u);
            EXPECT_EQ(call.outputLength, 4u);
            const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(c.value), static_cast<std::uint8_t>(c.value >> 8),
                                           0, 0};
            std::memcpy(output, bytes, 4);
            return c.succeeds;
        };
        EXPECT_EQ(ZdUSB_Check(slot), c.expected) << c.succeeds << " " << c.value;
    }
}

TEST_F(ZdUsbRequests, StatusAndResetsGoToTheirHandles)
{
    port.answer = [](const ControlCall& call, void* output) {
        if (call.code == IOCTL_ZDUSB_GET_STATUS_ENDPOINT)
            std::memcpy(output, "\x01\x00", 2);
        return true;
    };
    std::uint8_t status[2] = {0xFF, 0xFF};
    // The endpoint is cut to its low bits: 0x10081 goes out as 81 00, behind the recipient 2 for
    // an endpoint.
    EXPECT_NE(ZdUSB_GetStatusEndpoint(slot, 0x10081, status), 0);
    EXPECT_NE(ZdUSB_ResetDevice(slot), 0);
    // Opening a pipe is not a device control, so the log below holds four requests: the status
    // read, the device reset, the pipe reset and the abort.
    const UsbHandle pipe = ZdUSB_OpenPipe(slot, 0, 1);
    ASSERT_NE(pipe, InvalidUsbHandle());
    EXPECT_NE(ZdUSB_ResetPipe(pipe), 0);
    EXPECT_NE(ZdUSB_AbortPipe(pipe), 0);

    const std::vector<ControlCall> sent = Sent();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].code, 0x220020u);
    EXPECT_EQ(sent[0].handle, device);
    EXPECT_EQ(sent[0].input, (Bytes{2, 0, 0x81, 0}));
    EXPECT_EQ(sent[0].outputLength, 2u);
    EXPECT_EQ(Bytes(status, status + 2), (Bytes{1, 0}));
    const struct {
        std::uint32_t code;
        // The device reset goes to the slot's handle, while the two pipe requests go to the handle
        // the caller passed in.
        UsbHandle handle;
    } expected[] = {{0x220004, device}, {0x220008, pipe}, {0x220024, pipe}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i + 1].code, expected[i].code) << i;
        EXPECT_EQ(sent[i + 1].handle, expected[i].handle) << i;
        EXPECT_TRUE(sent[i + 1].input.empty()) << i;
        EXPECT_EQ(sent[i + 1].outputLength, 0u) << i;
    }
    // The slot does not own the pipe handle, so the test closes it.
    port.CloseHandle(pipe);
}

TEST_F(ZdUsbRequests, CancelIoWaitsAbortsResetsAndWaits)
{
    const UsbHandle pipe = ZdUSB_OpenPipe_Overlapped(slot, 0, 1);
    ASSERT_NE(pipe, InvalidUsbHandle());
    const struct {
        const char* name;
        int milliseconds;
        bool abortSucceeds, resetSucceeds;
        // Expected request codes and waits, each in order. A failed abort drops the reset but
        // keeps both waits, and zero or a negative time drops the waits yet still sends both
        // requests.
        std::vector<std::uint32_t> codes, sleeps;
        int result;
    } cases[] = {
        {"both succeed", 30, true, true, {0x220024, 0x220008}, {30, 30}, 1},
        {"abort fails: no reset", 30, false, true, {0x220024}, {30, 30}, 0},
        {"reset fails", 30, true, false, {0x220024, 0x220008}, {30, 30}, 0},
        {"no wait", 0, true, true, {0x220024, 0x220008}, {}, 1},
        {"negative wait is no wait", -1, true, true, {0x220024, 0x220008}, {}, 1},
    };
    for (const auto& c : cases) {
        port.answer = [&](const ControlCall& call, void*) {
            // Tells the two requests apart by code, so each can be made to fail by itself.
            return call.code == IOCTL_ZDUSB_ABORT_PIPE_HANDLE ? c.abortSucceeds : c.resetSucceeds;
        };
        const std::size_t callsBefore = port.Calls().size();
        // Sleeps pile up over the whole test, as the calls do, so each case compares just the part
        // added after this point.
        const std::size_t sleepsBefore = port.Sleeps().size();
        EXPECT_EQ(ZdUSB_CancelIo(pipe, c.milliseconds), c.result) << c.name;
        std::vector<std::uint32_t> codes;
        const std::vector<ControlCall> calls = port.Calls();
        for (std::size_t i = callsBefore; i < calls.size(); ++i) {
            codes.push_back(calls[i].code);
            EXPECT_EQ(calls[i].handle, pipe) << c.name;
        }
        EXPECT_EQ(codes, c.codes) << c.name;
        const std::vector<std::uint32_t> sleeps = port.Sleeps();
        EXPECT_EQ(std::vector<std::uint32_t>(sleeps.begin() + static_cast<std::ptrdiff_t>(sleepsBefore), sleeps.end()),
                  c.sleeps)
            << c.name;
    }
    port.CloseHandle(pipe);
}

TEST_F(ZdUsbRequests, PipePathsNameInterfaceAndPipe)
{
    const struct {
        int interfaceNumber, pipeNumber;
        bool overlapped;
        // Both numbers are cut to one byte and written as three decimal digits: 0x1FF becomes 255
        // and 256 becomes 000.
        const char* suffix;
    } cases[] = {{1, 2, false, "\\if001pipe002"}, {1, 2, true, "\\if001pipe002"}, {0x1FF, 256, false, "\\if255pipe000"}};
    for (const auto& c : cases) {
        const UsbHandle pipe = c.overlapped ? ZdUSB_OpenPipe_Overlapped(slot, c.interfaceNumber, c.pipeNumber)
                                            : ZdUSB_OpenPipe(slot, c.interfaceNumber, c.pipeNumber);
        ASSERT_NE(pipe, InvalidUsbHandle()) << c.suffix;
        const OpenedHandle* opened = port.Handle(pipe);
        ASSERT_NE(opened, nullptr);
        // The entry is read before the pipe is closed, since closing removes it from the port.
        EXPECT_EQ(opened->path, DEVICE_PATH + c.suffix);
        EXPECT_EQ(opened->overlapped, c.overlapped) << c.suffix;
        port.CloseHandle(pipe);
    }
}

TEST_F(ZdUsbRequests, PipeHandlesOutliveTheirSlot)
{
    const UsbHandle pipe = ZdUSB_OpenPipe(slot, 0, 1);
    ASSERT_NE(pipe, InvalidUsbHandle());
    ZdUSB_Close(slot);
    EXPECT_NE(port.Handle(pipe), nullptr) << "the caller owns the pipe handle";
    // The slot's device handle is gone and the pipe's is the one left, so closing a slot must not
    // close pipes opened through it.
    EXPECT_EQ(port.HandlesStillOpen(), 1u);
    port.CloseHandle(pipe);
}

} // namespace
