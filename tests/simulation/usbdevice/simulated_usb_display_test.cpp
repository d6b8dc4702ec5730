/*
 * Sends USB request blocks to a simulated display and checks the data, lengths and statuses that
 * come back, all on a virtual clock. A test queues the device's answers first, then sends a
 * request through Bus, which submits it and runs the work that is due. Bulk transfers need the
 * pipe handles that Configure returns, so it comes first in those tests. Requests left without an
 * answer stay pending until the clock is advanced far enough, or until they are cancelled, aborted
 * or unplugged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "simulation/usbdevice/simulated_usb_display.h"

namespace {

using ::testing::ElementsAre;
using usbdevice::Answer;
using usbdevice::Bytes;

// Request blocks sent straight to the simulated display, as the default
// I/O target would pass them down.
struct Bus {
    explicit Bus(usbdevice::DisplayConfig config = {}) : m_display(m_fw, std::move(config)) {}

    // The packet holds a plain pointer to the request block, so block and data buffer must outlive
    // a transfer that stays pending. The block's header length must be filled in before the call,
    // as it is copied here. A pending request adds nothing to m_finished, whose last entry then
    // belongs to an earlier one. The packet is returned so that a test can cancel it.
    std::shared_ptr<driverfw::BusPacket> Send(URB& urb)
    {
        auto packet = std::make_shared<driverfw::BusPacket>();
        packet->IoctlCode = IOCTL_INTERNAL_USB_SUBMIT_URB;
        packet->Urb = &urb;
        packet->UrbBufferLength = urb.UrbHeader.Length;
        packet->OnComplete = [this](driverfw::BusPacket& p) { m_finished.push_back(p.Status); };
        m_display.Submit(packet);
        m_fw.Clock().RunPending();
        return packet;
    }

    // Selects the configuration and returns the pipe handles by endpoint.
    std::map<std::uint8_t, USBD_PIPE_HANDLE> Configure()
    {
        // A local copy, because the parsing function takes pointers to writable data. The
        // interface entry below points into it, so it must stay alive while the request is built.
        Bytes configuration = m_display.Descriptors().configuration;
        auto* descriptor = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(configuration.data());
        // The second entry stays zero and ends the list for the function that builds the request.
        USBD_INTERFACE_LIST_ENTRY list[2]{};
        // Looks for interface 0 with alternate setting 0. Each -1 leaves class, subclass or
        // protocol open.
        list[0].InterfaceDescriptor = USBD_ParseConfigurationDescriptorEx(descriptor, descriptor, 0, 0, -1, -1, -1);
        PURB select = USBD_CreateConfigurationRequestEx(descriptor, list);
        Send(*select);
        std::map<std::uint8_t, USBD_PIPE_HANDLE> pipes;
        // The interface information lies inside the request block and gets its handles when the
        // request completes. It must be read after Send and before the block is freed.
        for (ULONG i = 0; i < list[0].Interface->NumberOfPipes; ++i)
            pipes[list[0].Interface->Pipes[i].EndpointAddress] = list[0].Interface->Pipes[i].PipeHandle;
        ExFreePool(select);
        return pipes;
    }

    // The display is constructed with the framework, and members are built in the order of
    // declaration. Moving m_fw below m_display would hand over an object not yet constructed.
    driverfw::CFramework m_fw;
    usbdevice::CSimulatedUsbDisplay m_display;
    std::vector<NTSTATUS> m_finished;
};

URB DescriptorUrb(UCHAR type, UCHAR index, USHORT language, void* buffer, ULONG length)
{
    URB urb{};
    BuildGetDescriptorUrb(&urb, type, index, language, buffer, length);
    return urb;
}

// The block keeps the caller's buffer by pointer, and the fields not set here, the link among
// them, stay zero. Short transfers are allowed in both directions, so less data than asked for is
// not an error by itself.
URB BulkUrb(USBD_PIPE_HANDLE pipe, bool in, void* buffer, ULONG length)
{
    URB urb{};
    auto& r = urb.UrbBulkOrInterruptTransfer;
    r.Hdr.Length = sizeof(URB_BULK_OR_INTERRUPT_TRANSFER_);
    r.Hdr.Function = URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER;
    r.PipeHandle = pipe;
    r.TransferFlags = in ? USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK : USBD_SHORT_TRANSFER_OK;
    r.TransferBuffer = buffer;
    r.TransferBufferLength = length;
    return urb;
}

TEST(CSimulatedUsbDisplay, DescriptorAnswersForEveryTypeAndLength)
{
    Bus bus;
    const auto& d = bus.m_display.Descriptors();
    EXPECT_EQ(d.device.size(), 18u);
    EXPECT_EQ(d.qualifier.size(), 10u);
    // The total length is stored low byte first in bytes 2 and 3 and must equal the bytes really
    // there.
    EXPECT_EQ(d.configuration[2] | d.configuration[3] << 8, static_cast<int>(d.configuration.size()));
    EXPECT_EQ(d.otherSpeed[1], 7);
    // A null answer marks a request the display must refuse. The lengths fall below, on and above
    // the descriptor's size, and the last row asks for nothing and still succeeds.
    const struct {
        UCHAR type, index;
        ULONG length;
        const Bytes* answer;
        NTSTATUS status;
    } cases[] = {
        {1, 0, 18, &d.device, STATUS_SUCCESS},          {1, 0, 8, &d.device, STATUS_SUCCESS},
        {1, 0, 64, &d.device, STATUS_SUCCESS},          {2, 0, 9, &d.configuration, STATUS_SUCCESS},
        {2, 0, 255, &d.configuration, STATUS_SUCCESS},  {6, 0, 10, &d.qualifier, STATUS_SUCCESS},
        {7, 0, 255, &d.otherSpeed, STATUS_SUCCESS},     {2, 1, 255, nullptr, STATUS_UNSUCCESSFUL},
        {3, 0, 255, nullptr, STATUS_UNSUCCESSFUL},      {1, 0, 0, &d.device, STATUS_SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << "/" << int(c.index) << " " << c.length);
        // The extra byte is a guard and also keeps the buffer non-empty when the length is 0.
        Bytes buffer(c.length + 1, 0xEE);
        URB urb = DescriptorUrb(c.type, c.index, 0x0409, buffer.data(), c.length);
        bus.Send(urb);
        EXPECT_EQ(bus.m_finished.back(), c.status);
        // Asking 64 bytes of the 18-byte device descriptor gives 18, asking 8 gives 8, and a
        // refused request gives 0.
        const std::size_t expected = c.answer ? std::min<std::size_t>(c.length, c.answer->size()) : 0;
        EXPECT_EQ(urb.UrbControlDescriptorRequest.TransferBufferLength, expected);
        if (c.answer != nullptr) {
            EXPECT_TRUE(std::equal(c.answer->begin(), c.answer->begin() + expected, buffer.begin()));
        }
        // The first byte after the answer must keep its fill value, which catches a write past the
        // reported length.
        EXPECT_EQ(buffer[expected], 0xEE);
    }
    const auto records = bus.m_display.DescriptorRequests();
    // Refused requests are recorded as well, one record per row and in row order.
    ASSERT_EQ(records.size(), std::size(cases));
    EXPECT_EQ(records[0].language, 0x0409);
    EXPECT_EQ(records[3].length, 9u);
}

TEST(CSimulatedUsbDisplay, MalformedDescriptorSwitches)
{
    using usbdevice::Malformation;
    const auto build = [](Malformation m) {
        usbdevice::DisplayConfig config;
        config.malformation = m;
        return usbdevice::BuildDisplayDescriptors(config).configuration;
    };
    const Bytes good = build(Malformation::None);
    // Configuration at 0, interface at 9 and endpoints at 18 and 25: the indexes below count from
    // these starts.
    ASSERT_EQ(good.size(), 9u + 9u + 7u + 7u);
    EXPECT_EQ(build(Malformation::ZeroLength)[18], 0);
    // The second endpoint claims 40 bytes where 7 are left.
    EXPECT_EQ(build(Malformation::OverlongLength)[25], 40);
    // The low byte of the total length says 64 although 32 bytes follow from the start.
    EXPECT_EQ(build(Malformation::TotalLengthBeyondData)[2], good.size() + 32);
    // Byte 13 is the endpoint count in the interface descriptor. It claims three where two are
    // present.
    EXPECT_EQ(build(Malformation::FewerEndpoints)[13], 3);
    EXPECT_TRUE(build(Malformation::EmptyAnswer).empty());
    usbdevice::DisplayConfig config;
    config.classDescriptorsBetweenEndpoints = true;
    config.endpoints[1].maxPacketSize = 0;
    const Bytes classes = usbdevice::BuildDisplayDescriptors(config).configuration;
    EXPECT_EQ(classes.size(), good.size() + 9);
    EXPECT_EQ(classes[25], 4);
    EXPECT_EQ(classes[26], 0x25);
    // The nine added bytes sit at 25 to 33 and push the second endpoint from 25 to 34. Its packet
    // size starts four bytes in.
    EXPECT_EQ(classes[34 + 4], 0) << "maximum packet size 0";
}

TEST(CSimulatedUsbDisplay, VendorScriptWithRecordedSetupFields)
{
    Bus bus;
    // Control requests use up these answers in the order they were queued, so the four requests
    // below must keep that order.
    bus.m_display.ScriptControl(Answer::WithData({1, 2, 3, 4, 5, 6}));
    bus.m_display.ScriptControl(Answer::WithData({7}));
    bus.m_display.ScriptControl(Answer::Stall());
    bus.m_display.ScriptControl(Answer::NoAnswer());
    Bytes buffer(4, 0xEE);
    // All requests built here share one buffer, so what one answer leaves in it is what the OUT
    // request sends later.
    const auto vendor = [&](USHORT function, ULONG flags, ULONG length) {
        URB urb{};
        auto& r = urb.UrbControlVendorClassRequest;
        r.Hdr.Length = sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST_);
        r.Hdr.Function = function;
        r.TransferFlags = flags;
        r.TransferBuffer = buffer.data();
        r.TransferBufferLength = length;
        r.Request = 0x42;
        r.Value = 0x1234;
        r.Index = 0x0002;
        return urb;
    };
    URB longer = vendor(URB_FUNCTION_VENDOR_DEVICE, USBD_TRANSFER_DIRECTION_IN, 4);
    bus.Send(longer);
    EXPECT_EQ(longer.UrbControlVendorClassRequest.TransferBufferLength, 4u) << "more data than asked is cut";
    EXPECT_EQ(buffer, (Bytes{1, 2, 3, 4}));
    URB shorter = vendor(URB_FUNCTION_VENDOR_ENDPOINT, USBD_TRANSFER_DIRECTION_IN, 4);
    bus.Send(shorter);
    EXPECT_EQ(shorter.UrbControlVendorClassRequest.TransferBufferLength, 1u);
    URB out = vendor(URB_FUNCTION_CLASS_INTERFACE, 0, 3);
    bus.Send(out);
    EXPECT_EQ(out.UrbHeader.Status, USBD_STATUS_STALL_PID);
    URB silent = vendor(URB_FUNCTION_VENDOR_OTHER, 0, 0);
    // The packet is kept because Cancel needs it. With no answer queued to finish it, the request
    // stays open and the list of finished ones stays at three.
    auto packet = bus.Send(silent);
    EXPECT_EQ(bus.m_finished.size(), 3u) << "no answer";
    bus.m_display.Cancel(packet);
    bus.m_fw.Clock().RunPending();
    EXPECT_EQ(bus.m_finished.back(), STATUS_CANCELLED);
    EXPECT_EQ(silent.UrbHeader.Status, USBD_STATUS_CANCELED);

    const auto records = bus.m_display.ControlRequests();
    ASSERT_EQ(records.size(), 4u);
    // The request type joins direction, kind and recipient: 0x80 for IN, 0x40 for vendor or 0x20
    // for class, then 0 device, 1 interface, 2 endpoint or 3 other. Vendor, IN and endpoint give
    // 0xC2.
    EXPECT_EQ(records[0].requestType, 0xC0);
    EXPECT_EQ(records[1].requestType, 0xC2);
    EXPECT_EQ(records[2].requestType, 0x21);
    // The first answer left 1 2 3 4, the second overwrote just the first byte with 7, and three
    // bytes were sent.
    EXPECT_EQ(records[2].data, (Bytes{7, 2, 3})) << "the buffer as the shorter answer left it";
    EXPECT_EQ(records[3].requestType, 0x43);
    for (const auto& r : records) {
        EXPECT_EQ(r.request, 0x42);
        EXPECT_EQ(r.value, 0x1234);
        EXPECT_EQ(r.index, 0x0002);
    }
}

// The select-configuration request is answered from the descriptor the
// driver sends, not from the device's own list of endpoints.
TEST(CSimulatedUsbDisplay, SelectionFollowsTheDescriptorSent)
{
    usbdevice::DisplayConfig config;
    config.rawConfiguration = true;
    // The endpoints 0x04 and 0x83 differ from the default 0x02 and 0x81, so handles taken from the
    // display's own list would show up under the wrong addresses.
    config.configuration = {9, 2, 32, 0, 1, 1, 0, 0x80, 50, 9, 4, 0, 0, 2, 0xFF, 0, 0, 0,
                            7, 5, 0x04, 2, 64, 0, 0, 7, 5, 0x83, 3, 8, 0, 10};
    Bus bus(config);
    const auto pipes = bus.Configure();
    // The map is sorted by address, so its first key is the OUT endpoint and its last the IN one.
    EXPECT_THAT(std::vector<std::uint8_t>({pipes.begin()->first, pipes.rbegin()->first}), ElementsAre(0x04, 0x83));
    EXPECT_TRUE(bus.m_display.Configured());
    EXPECT_THAT(bus.m_fw.Misdeeds(), ::testing::IsEmpty());
}

// A device packet larger than the room left is babble: the controller
// fails the transfer with a buffer overrun.
TEST(CSimulatedUsbDisplay, AFullPacketIntoTooSmallABufferIsAnOverrun)
{
    Bus bus;
    auto pipes = bus.Configure();
    // The packet has 512 bytes and the request has room for 100. The transfer fails instead of
    // being cut, unlike a control answer that is too long.
    bus.m_display.QueueIn(0x81, Answer::WithData(Bytes(512, 1)));
    Bytes in(100, 0);
    URB urb = BulkUrb(pipes[0x81], true, in.data(), 100);
    bus.Send(urb);
    EXPECT_EQ(bus.m_finished.back(), STATUS_DEVICE_DATA_ERROR);
    EXPECT_EQ(urb.UrbHeader.Status, USBD_STATUS_BUFFER_OVERRUN);
}

TEST(CSimulatedUsbDisplay, BulkScriptsAbortAndUnplug)
{
    Bus bus;
    auto pipes = bus.Configure();
    ASSERT_EQ(pipes.size(), 2u);
    Bytes in(1024, 0);

    // A full packet and a short one make one transfer; a zero-length
    // packet ends the next with nothing.
    bus.m_display.QueueIn(0x81, Answer::WithData(Bytes(512, 1)));
    bus.m_display.QueueIn(0x81, Answer::WithData(Bytes(3, 2)));
    bus.m_display.QueueIn(0x81, Answer::WithData({}));
    URB first = BulkUrb(pipes[0x81], true, in.data(), 1024);
    bus.Send(first);
    // 512 + 3 bytes: the full packet keeps the transfer going and the short one ends it well
    // before 1024.
    EXPECT_EQ(first.UrbBulkOrInterruptTransfer.TransferBufferLength, 515u);
    URB second = BulkUrb(pipes[0x81], true, in.data(), 1024);
    bus.Send(second);
    EXPECT_EQ(second.UrbBulkOrInterruptTransfer.TransferBufferLength, 0u);

    // A delay holds the answer until the virtual clock gets there.
    bus.m_display.QueueIn(0x81, Answer::After(250));
    bus.m_display.QueueIn(0x81, Answer::WithData(Bytes(5, 3)));
    URB delayed = BulkUrb(pipes[0x81], true, in.data(), 1024);
    bus.Send(delayed);
    EXPECT_EQ(bus.m_display.Pending(0x81), 1u);
    // One millisecond short of the delay nothing may finish. The next step reaches exactly 250.
    bus.m_fw.Clock().Advance(249);
    EXPECT_EQ(bus.m_display.Pending(0x81), 1u);
    bus.m_fw.Clock().Advance(1);
    EXPECT_EQ(delayed.UrbBulkOrInterruptTransfer.TransferBufferLength, 5u);

    // Abort ends a pending transfer with the bytes so far.
    bus.m_display.QueueIn(0x81, Answer::WithData(Bytes(512, 4)));
    // The full packet before it does not end the transfer, so this entry leaves the transfer open
    // with 512 bytes already in.
    bus.m_display.QueueIn(0x81, Answer::NoAnswer());
    URB pending = BulkUrb(pipes[0x81], true, in.data(), 1024);
    bus.Send(pending);
    URB abort{};
    // The header fields in order are length, function, status, device handle and flags.
    abort.UrbPipeRequest.Hdr = {sizeof(URB_PIPE_REQUEST_), URB_FUNCTION_ABORT_PIPE, 0, nullptr, 0};
    abort.UrbPipeRequest.PipeHandle = pipes[0x81];
    bus.Send(abort);
    EXPECT_EQ(pending.UrbHeader.Status, USBD_STATUS_CANCELED);
    EXPECT_EQ(pending.UrbBulkOrInterruptTransfer.TransferBufferLength, 512u);
    EXPECT_EQ(bus.m_display.Aborts(0x81), 1);

    // OUT records every transfer, the zero-length one too.
    Bytes out = {9, 9, 9};
    URB a = BulkUrb(pipes[0x02], false, out.data(), 3);
    URB zero = BulkUrb(pipes[0x02], false, out.data(), 0);
    bus.Send(a);
    bus.Send(zero);
    // Both requests point at the same three bytes, so the empty record shows that the length
    // decides, not the buffer.
    EXPECT_THAT(bus.m_display.OutTransfers(0x02), ElementsAre(Bytes{9, 9, 9}, Bytes{}));

    // Unplugged: what is pending fails, and so does what comes after.
    bus.m_display.ScriptOut(0x02, Answer::NoAnswer());
    URB stuck = BulkUrb(pipes[0x02], false, out.data(), 3);
    bus.Send(stuck);
    bus.m_display.Unplug();
    bus.m_fw.Clock().RunPending();
    EXPECT_EQ(stuck.UrbHeader.Status, USBD_STATUS_DEVICE_GONE);
    EXPECT_EQ(bus.m_finished.back(), STATUS_NO_SUCH_DEVICE);
    // The handle is from before the unplugging. The request fails when sent, though no answer is
    // queued for it.
    URB late = BulkUrb(pipes[0x81], true, in.data(), 8);
    bus.Send(late);
    EXPECT_EQ(late.UrbHeader.Status, USBD_STATUS_DEVICE_GONE);
}

TEST(CSimulatedUsbDisplay, RefusesBadRequestBlocks)
{
    Bus bus;
    auto pipes = bus.Configure();
    Bytes in(8);
    // The handle belongs to the OUT endpoint but the flags say IN.
    URB wrongDirection = BulkUrb(pipes[0x02], true, in.data(), 8);
    bus.Send(wrongDirection);
    EXPECT_EQ(bus.m_finished.back(), STATUS_INVALID_PARAMETER);
    // The address of a local object serves as a handle the display did not give out.
    URB unknownPipe = BulkUrb(&bus, true, in.data(), 8);
    bus.Send(unknownPipe);
    EXPECT_EQ(unknownPipe.UrbHeader.Status, USBD_STATUS_INVALID_PIPE_HANDLE);
    URB linked = BulkUrb(pipes[0x81], true, in.data(), 8);
    // The link points back at the block itself; what counts is that it is not null.
    linked.UrbBulkOrInterruptTransfer.UrbLink = &linked;
    bus.Send(linked);
    EXPECT_EQ(bus.m_finished.back(), STATUS_INVALID_PARAMETER);
    // Exactly one entry: the wrong direction and the unknown handle are refused without being
    // noted as misdeeds, the link is both refused and noted.
    EXPECT_THAT(bus.m_fw.Misdeeds(), ElementsAre(::testing::HasSubstr("link or a memory list")));
}

} // namespace
