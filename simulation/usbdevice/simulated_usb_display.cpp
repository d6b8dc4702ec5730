/*
 * Plays the USB bus driver and the display behind it for a function driver. Submit takes a packet,
 * SubmitUrb checks its URB and passes it to the handler for its function, and Finish gives it back
 * with both statuses. Bulk transfers queue on their Pipe until ProcessIn or ProcessOut matches
 * them with scripted answers; a new IN answer, or a delay running out, starts that matching again.
 * Pipe handles are accepted only while a configuration is selected. One recursive mutex guards
 * pipes, scripts and records, so test calls and driver requests may come from different threads.
 */
#include "simulation/usbdevice/simulated_usb_display.h"

#include <algorithm>
#include <cstring>

namespace usbdevice {

using driverfw::BusPacket;
using PacketPtr = std::shared_ptr<BusPacket>;

// The descriptors are built from m_config, not from the parameter, which has been moved from by
// then. This relies on m_config being declared before m_descriptors.
CSimulatedUsbDisplay::CSimulatedUsbDisplay(driverfw::CFramework& framework, DisplayConfig config, std::string serial)
    : m_framework(framework), m_config(std::move(config)), m_descriptors(BuildDisplayDescriptors(m_config)),
      m_serial(std::move(serial))
{
    // Pipes exist before any configuration is selected, so a test can queue answers early and
    // QueueInTransfer already knows the packet size.
    for (const EndpointSpec& e : m_config.endpoints)
        m_pipes[e.address].endpoint = e;
}

std::string CSimulatedUsbDisplay::InstanceId() const
{
    // The serial goes in whole: a test may need an interface path of any
    // length.
    char ids[32];
    // Both ids are 16 bits wide, so the text has a fixed 18 characters and fits; the defaults give
    // vid_2f1a&pid_0c31#zd0001 with the default serial.
    std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x#", m_config.vendorId, m_config.productId);
    return ids + m_serial;
}

// Gives the smallest header length SubmitUrb accepts for a function. Functions without a case of
// their own, unknown ones included, are measured as vendor or class requests.
std::size_t CSimulatedUsbDisplay::UrbSize(std::uint16_t function)
{
    switch (function) {
    case URB_FUNCTION_ABORT_PIPE:
    case URB_FUNCTION_RESET_PIPE:
        return sizeof(URB_PIPE_REQUEST_);
    case URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER:
        return sizeof(URB_BULK_OR_INTERRUPT_TRANSFER_);
    case URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE:
        return sizeof(URB_CONTROL_DESCRIPTOR_REQUEST_);
    case URB_FUNCTION_GET_STATUS_FROM_ENDPOINT:
        return sizeof(URB_CONTROL_GET_STATUS_REQUEST_);
    case URB_FUNCTION_SELECT_CONFIGURATION:
        // Counts only up to the first interface record, because a request that deselects the
        // configuration needs none.
        return offsetof(URB_SELECT_CONFIGURATION_, Interface);
    default:
        return sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST_);
    }
}

void CSimulatedUsbDisplay::Finish(const PacketPtr& packet, NTSTATUS io, USBD_STATUS urb)
{
    // A port reset may come without a URB. The status has to be in place before completion, which
    // hands the packet and its URB back to the sender.
    if (packet->Urb != nullptr)
        packet->Urb->UrbHeader.Status = urb;
    m_framework.CompletePacket(packet, io);
}

// Ends the oldest transfer of the pipe and reports the bytes counted so far, also on failure. The
// caller holds the mutex and has checked that pending is not empty.
void CSimulatedUsbDisplay::FinishTransfer(Pipe& pipe, NTSTATUS io, USBD_STATUS urb)
{
    // Taken off the queue before completion, so the pipe no longer refers to a packet its sender
    // may reuse.
    Transfer t = std::move(pipe.pending.front());
    pipe.pending.pop_front();
    t.packet->Urb->UrbBulkOrInterruptTransfer.TransferBufferLength = t.received;
    Finish(t.packet, io, urb);
}

void CSimulatedUsbDisplay::Submit(const PacketPtr& packet)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Checked first, so after Unplug every kind of request fails the same way and none is recorded
    // or queued.
    if (m_unplugged) {
        Finish(packet, STATUS_NO_SUCH_DEVICE, USBD_STATUS_DEVICE_GONE);
        return;
    }
    if (packet->IoctlCode == IOCTL_INTERNAL_USB_RESET_PORT) {
        // Only counted: pipes, scripts and the selected configuration stay as they are.
        ++m_portResets;
        Finish(packet, STATUS_SUCCESS, USBD_STATUS_SUCCESS);
        return;
    }
    if (packet->IoctlCode != IOCTL_INTERNAL_USB_SUBMIT_URB) {
        Finish(packet, STATUS_INVALID_DEVICE_REQUEST, USBD_STATUS_SUCCESS);
        return;
    }
    SubmitUrb(packet);
}

void CSimulatedUsbDisplay::SubmitUrb(const PacketPtr& packet)
{
    URB* urb = packet->Urb;
    // The header must lie wholly inside the buffer before Function and Length can be read from it.
    if (urb == nullptr || packet->UrbBufferLength < sizeof(URB_HEADER_)) {
        m_framework.ReportMisdeed("a URB request without a URB");
        Finish(packet, STATUS_INVALID_PARAMETER, USBD_STATUS_INVALID_PARAMETER);
        return;
    }
    const std::uint16_t function = urb->UrbHeader.Function;
    // Recorded ahead of the remaining checks, so UrbFunctions also lists requests that are then
    // refused.
    m_functions.push_back(function);
    const std::size_t expected = UrbSize(function);
    // The lengths must satisfy expected <= header length <= buffer length; the handlers rely on
    // this when they reach into their part of the union.
    if (urb->UrbHeader.Length < expected || packet->UrbBufferLength < urb->UrbHeader.Length) {
        m_framework.ReportMisdeed("URB of function " + std::to_string(function) + " with header length " +
                                 std::to_string(urb->UrbHeader.Length) + " in a buffer of " +
                                 std::to_string(packet->UrbBufferLength) + " bytes");
        Finish(packet, STATUS_INVALID_PARAMETER, USBD_STATUS_INVALID_PARAMETER);
        return;
    }
    // Transfer URBs share this layout; a link or a memory list the driver
    // left uncleared would send the bus driver into garbage.
    if (expected >= sizeof(URB_BULK_OR_INTERRUPT_TRANSFER_) &&
        (urb->UrbBulkOrInterruptTransfer.UrbLink != nullptr ||
         urb->UrbBulkOrInterruptTransfer.TransferBufferMDL != nullptr)) {
        m_framework.ReportMisdeed("URB of function " + std::to_string(function) +
                                 " carries a link or a memory list it never set");
        Finish(packet, STATUS_INVALID_PARAMETER, USBD_STATUS_INVALID_PARAMETER);
        return;
    }
    switch (function) {
    case URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE:
        Descriptor(packet);
        return;
    case URB_FUNCTION_SELECT_CONFIGURATION:
        SelectConfiguration(packet);
        return;
    case URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER:
        Bulk(packet);
        return;
    case URB_FUNCTION_GET_STATUS_FROM_ENDPOINT:
        EndpointStatus(packet);
        return;
    case URB_FUNCTION_ABORT_PIPE:
    case URB_FUNCTION_RESET_PIPE: {
        // Both requests need a handle from a selected configuration; with any other they fail and
        // count neither as abort nor as reset.
        Pipe* pipe = PipeOf(urb->UrbPipeRequest.PipeHandle);
        if (pipe == nullptr) {
            Finish(packet, STATUS_INVALID_PARAMETER, USBD_STATUS_INVALID_PIPE_HANDLE);
            return;
        }
        if (function == URB_FUNCTION_ABORT_PIPE) {
            ++pipe->aborts;
            // Every waiting transfer is completed before the abort request itself. The script is
            // left alone, so unused answers go to later transfers.
            while (!pipe->pending.empty())
                FinishTransfer(*pipe, STATUS_CANCELLED, USBD_STATUS_CANCELED);
        } else {
            ++pipe->resets;
            // A reset clears the endpoint status that a stall has set, but does not complete
            // waiting transfers or drop scripted answers.
            pipe->halted = false;
            pipe->status = 0;
        }
        Finish(packet, STATUS_SUCCESS, USBD_STATUS_SUCCESS);
        return;
    }
    case URB_FUNCTION_VENDOR_DEVICE:
    case URB_FUNCTION_VENDOR_INTERFACE:
    case URB_FUNCTION_VENDOR_ENDPOINT:
    case URB_FUNCTION_VENDOR_OTHER:
    case URB_FUNCTION_CLASS_DEVICE:
    case URB_FUNCTION_CLASS_INTERFACE:
    case URB_FUNCTION_CLASS_ENDPOINT:
    case URB_FUNCTION_CLASS_OTHER:
        Control(packet);
        return;
    default:
        Finish(packet, STATUS_INVALID_PARAMETER, USBD_STATUS_INVALID_URB_FUNCTION);
        return;
    }
}

void CSimulatedUsbDisplay::Descriptor(const PacketPtr& packet)
{
    auto& r = packet->Urb->UrbControlDescriptorRequest;
    // Noted before the buffer length is overwritten with the result, and before a scripted failure
    // can end the request.
    m_descriptorRecords.push_back({r.DescriptorType, r.Index, r.LanguageId, r.TransferBufferLength});
    const auto failure = m_descriptorFailures.find(r.DescriptorType);
    if (failure != m_descriptorFailures.end()) {
        // The binding holds a copy of the two statuses, which keeps them valid after the erase.
        // Erasing makes the failure strike once; the next request of this type is answered
        // normally.
        const auto [io, urb] = failure->second;
        m_descriptorFailures.erase(failure);
        r.TransferBufferLength = 0;
        Finish(packet, io, urb);
        return;
    }
    const Bytes* answer = nullptr;
    // Declared outside the switch, because answer may point to it until the copy below is done.
    Bytes grown;
    switch (r.DescriptorType) {
    case USB_DEVICE_DESCRIPTOR_TYPE:
        answer = &m_descriptors.device;
        break;
    case USB_CONFIGURATION_DESCRIPTOR_TYPE:
        answer = r.Index == 0 ? &m_descriptors.configuration : nullptr;
        // Four bytes are needed for wTotalLength to exist. A raw or emptied configuration may be
        // shorter and is then sent unchanged.
        if (answer != nullptr && m_config.growingTotalLength && answer->size() >= 4) {
            grown = *answer;
            // The counter rises before use and on each answer, also a partial one. With a 32-byte
            // configuration, a driver that reads the 9-byte header sees wTotalLength 33; when it
            // then asks for 33 bytes, the answer has 34 and says so.
            grown.resize(grown.size() + ++m_configurationAnswers);
            // Low byte first: a size of 300 is stored as 0x2C, 0x01. This replaces whatever total
            // a malformation had put there.
            grown[2] = static_cast<std::uint8_t>(grown.size());
            grown[3] = static_cast<std::uint8_t>(grown.size() >> 8);
            answer = &grown;
        }
        break;
    case USB_DEVICE_QUALIFIER_DESCRIPTOR_TYPE:
        answer = &m_descriptors.qualifier;
        break;
    case USB_OTHER_SPEED_CONFIGURATION_DESCRIPTOR_TYPE:
        answer = r.Index == 0 ? &m_descriptors.otherSpeed : nullptr;
        break;
    default:
        break;
    }
    // Unknown types and configuration indexes other than 0 end here as a stall, as does a missing
    // buffer with a nonzero length.
    if (answer == nullptr || (r.TransferBuffer == nullptr && r.TransferBufferLength != 0)) {
        r.TransferBufferLength = 0;
        Finish(packet, STATUS_UNSUCCESSFUL, USBD_STATUS_STALL_PID);
        return;
    }
    // Asking for less than there is succeeds with a cut answer: 9 bytes requested of 32 bring 9.
    // An empty answer succeeds with length 0.
    const std::uint32_t n = std::min<std::uint32_t>(r.TransferBufferLength, static_cast<std::uint32_t>(answer->size()));
    if (n != 0)
        std::memcpy(r.TransferBuffer, answer->data(), n);
    r.TransferBufferLength = n;
    Finish(packet, STATUS_SUCCESS, USBD_STATUS_SUCCESS);
}

// Answered from the configuration descriptor the driver sends, as the
// bus driver does: each interface record must name an interface of that
// descriptor and ask for as many pipes as it has endpoints.
void CSimulatedUsbDisplay::SelectConfiguration(const PacketPtr& packet)
{
    auto& r = packet->Urb->UrbSelectConfiguration;
    // Used up by the first request that meets it, even one that deselects. The configured state
    // does not change.
    if (m_selectFailure) {
        const auto [io, urb] = *m_selectFailure;
        m_selectFailure.reset();
        Finish(packet, io, urb);
        return;
    }
    // No descriptor means deselect: from here on PipeOf refuses every handle until a configuration
    // is selected again.
    if (r.ConfigurationDescriptor == nullptr) {
        m_configured = false;
        Finish(packet, STATUS_SUCCESS, USBD_STATUS_SUCCESS);
        return;
    }
    auto* record = reinterpret_cast<UCHAR*>(&r.Interface);
    const auto* end = reinterpret_cast<UCHAR*>(packet->Urb) + r.Hdr.Length;
    const std::size_t header = offsetof(USBD_INTERFACE_INFORMATION, Pipes);
    // Walks the interface records packed one after another up to the header length. A rest too
    // short for a record header is ignored, and with no record at all the configuration is
    // selected without interfaces.
    while (end - record >= static_cast<std::ptrdiff_t>(header)) {
        auto* info = reinterpret_cast<PUSBD_INTERFACE_INFORMATION>(record);
        const std::size_t needed = header + sizeof(USBD_PIPE_INFORMATION) * info->NumberOfPipes;
        // Length must cover the record's pipes and stay inside the URB. As it is then at least one
        // header long, each pass moves forward and the loop ends. A refused record leaves
        // m_configured as it was.
        if (info->Length < needed || static_cast<std::size_t>(end - record) < info->Length ||
            !SelectInterface(r.ConfigurationDescriptor, info)) {
            Finish(packet, STATUS_INVALID_PARAMETER, USBD_STATUS_INVALID_PARAMETER);
            return;
        }
        record += info->Length;
    }
    // The handle is just a non-null token; no code here reads it back.
    r.ConfigurationHandle = this;
    m_configured = true;
    Finish(packet, STATUS_SUCCESS, USBD_STATUS_SUCCESS);
}

bool CSimulatedUsbDisplay::SelectInterface(PUSB_CONFIGURATION_DESCRIPTOR configuration,
                                          PUSBD_INTERFACE_INFORMATION info)
{
    // The -1 arguments match any class, subclass and protocol, so interface number and alternate
    // setting alone decide.
    PUSB_INTERFACE_DESCRIPTOR descriptor = USBD_ParseConfigurationDescriptorEx(
        configuration, configuration, info->InterfaceNumber, info->AlternateSetting, -1, -1, -1);
    if (descriptor == nullptr || descriptor->bNumEndpoints != info->NumberOfPipes)
        return false;
    info->Class = descriptor->bInterfaceClass;
    info->SubClass = descriptor->bInterfaceSubClass;
    info->Protocol = descriptor->bInterfaceProtocol;
    info->InterfaceHandle = this;
    // The walk is bounded by the total length in the driver's copy of the descriptor, and starts
    // behind the interface descriptor.
    const auto* end = reinterpret_cast<const UCHAR*>(configuration) + configuration->wTotalLength;
    const auto* p = reinterpret_cast<const UCHAR*>(descriptor) + descriptor->bLength;
    for (ULONG e = 0; e < info->NumberOfPipes; ++e) {
        for (;;) {
            // The room is tested before the bytes are read. A length of 0 would keep the walk in
            // place forever, and one of 40 with 7 bytes left would leave the descriptor. Stopping
            // at the next interface keeps its endpoints from being counted here. If bNumEndpoints
            // says 3 and two follow, the third search runs out of bytes and the selection fails.
            if (end - p < 2 || p[0] < 2 || p[0] > end - p || p[1] == USB_INTERFACE_DESCRIPTOR_TYPE)
                return false;
            if (p[1] == USB_ENDPOINT_DESCRIPTOR_TYPE && p[0] >= sizeof(USB_ENDPOINT_DESCRIPTOR))
                break;
            // Steps over descriptors of other types, such as class-specific ones between two
            // endpoints.
            p += p[0];
        }
        // Finds the pipe made by the constructor or an earlier selection, or adds one. Only the
        // endpoint data is replaced, so queued answers and counters survive a new selection.
        Pipe& pipe = m_pipes[p[2]];
        // The packet size is little-endian: bytes 0x00, 0x02 give 512.
        pipe.endpoint = {p[2], p[3], static_cast<std::uint16_t>(p[4] | p[5] << 8), p[6]};
        USBD_PIPE_INFORMATION& out = info->Pipes[e];
        out.MaximumPacketSize = pipe.endpoint.maxPacketSize;
        out.EndpointAddress = pipe.endpoint.address;
        out.Interval = pipe.endpoint.interval;
        out.PipeType = static_cast<USBD_PIPE_TYPE>(pipe.endpoint.attributes & 3);
        // The address serves as handle. Map nodes do not move when others are added, and no pipe
        // is ever erased, so it holds for the life of the device.
        out.PipeHandle = &pipe;
        p += p[0];
    }
    return true;
}

CSimulatedUsbDisplay::Pipe* CSimulatedUsbDisplay::PipeOf(void* handle)
{
    // The handle is compared but never dereferenced, so a stale or made-up value simply finds no
    // pipe.
    for (auto& [address, pipe] : m_pipes)
        if (&pipe == handle)
            return m_configured ? &pipe : nullptr;
    return nullptr;
}

void CSimulatedUsbDisplay::Bulk(const PacketPtr& packet)
{
    auto& r = packet->Urb->UrbBulkOrInterruptTransfer;
    Pipe* pipe = PipeOf(r.PipeHandle);
    const bool in = (r.TransferFlags & USBD_TRANSFER_DIRECTION_IN) != 0;
    // The direction flag must agree with bit 7 of the address: 0x81 takes only IN transfers, 0x02
    // only OUT.
    if (pipe == nullptr || in != ((pipe->endpoint.address & 0x80) != 0) ||
        (r.TransferBuffer == nullptr && r.TransferBufferLength != 0)) {
        r.TransferBufferLength = 0;
        Finish(packet, STATUS_INVALID_PARAMETER, pipe == nullptr ? USBD_STATUS_INVALID_PIPE_HANDLE
                                                                 : USBD_STATUS_INVALID_PARAMETER);
        return;
    }
    // The requested length is kept here because FinishTransfer overwrites the URB's field with the
    // bytes moved.
    pipe->pending.push_back({packet, r.TransferBufferLength});
    if (in) {
        // With no answer queued the transfer stays pending until QueueIn or QueueInTransfer brings
        // one.
        ProcessIn(*pipe);
    } else {
        // Recorded at submission, before the script is asked, so transfers that later fail, stall
        // or get cancelled are included.
        if (m_recordOut) {
            const auto* data = static_cast<const std::uint8_t*>(r.TransferBuffer);
            pipe->outTransfers.emplace_back(data, data + r.TransferBufferLength);
        }
        ProcessOut(*pipe);
    }
}

// The script steps IN and OUT pipes share. A delay resumes the pipe's
// processing when the virtual clock gets there.
CSimulatedUsbDisplay::Step CSimulatedUsbDisplay::ScriptStep(Pipe& pipe, void (CSimulatedUsbDisplay::*resume)(Pipe&))
{
    // Callers make sure that both the script and the pending queue have an entry. The reference
    // dies with pop_front, so the cases below copy what they need first.
    const Answer& next = pipe.script.front();
    switch (next.kind) {
    // The answer is not popped, so it blocks the pipe for good: present and later transfers end
    // only by cancel, abort or unplug.
    case Answer::Kind::Never:
        return Step::Stop;
    case Answer::Kind::Delay: {
        const driverfw::VirtualMs delay = next.delay;
        pipe.script.pop_front();
        // Keeps new submissions and answers from running the script past the delay. The delay
        // starts when a pending transfer reaches it, not when it was queued.
        pipe.waiting = true;
        Pipe* p = &pipe;
        // Runs later, outside the call that set it up, and so takes the mutex itself. The captured
        // pipe pointer stays valid because pipes are not erased. If the transfer was cancelled
        // meanwhile, the resumed loop finds nothing to do.
        m_framework.Clock().After(delay, [this, p, resume] {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            p->waiting = false;
            (this->*resume)(*p);
        });
        return Step::Stop;
    }
    case Answer::Kind::Fail: {
        const NTSTATUS io = next.ioStatus;
        const USBD_STATUS urb = next.urbStatus;
        pipe.script.pop_front();
        FinishTransfer(pipe, io, urb);
        return Step::Next;
    }
    case Answer::Kind::Stall:
        pipe.script.pop_front();
        pipe.halted = true;
        // EndpointStatus reports this value until a pipe reset or SetEndpointStatus changes it.
        pipe.status = 1;
        FinishTransfer(pipe, STATUS_UNSUCCESSFUL, USBD_STATUS_STALL_PID);
        return Step::Next;
    default:
        // Data and Accept stay at the front of the script; the caller consumes them.
        return Step::Transfer;
    }
}

void CSimulatedUsbDisplay::ProcessIn(Pipe& pipe)
{
    // Each pass uses up one scripted entry for the oldest transfer, and one transfer may take
    // several packets. With 512-byte packets, 512 + 188 bytes complete a 4096-byte transfer at
    // 700, because 188 is short.
    while (!pipe.waiting && !pipe.pending.empty() && !pipe.script.empty()) {
        const Step step = ScriptStep(pipe, &CSimulatedUsbDisplay::ProcessIn);
        if (step == Step::Stop)
            return;
        if (step == Step::Next)
            continue;
        const Bytes packet = std::move(pipe.script.front().data);
        pipe.script.pop_front();
        Transfer& t = pipe.pending.front();
        const std::uint32_t room = t.length - t.received;
        // The oversized packet is already off the script and none of it is copied; the transfer
        // reports only the bytes of earlier packets.
        if (packet.size() > room) {
            FinishTransfer(pipe, STATUS_DEVICE_DATA_ERROR, USBD_STATUS_BUFFER_OVERRUN);
            continue;
        }
        const auto n = std::min<std::uint32_t>(room, static_cast<std::uint32_t>(packet.size()));
        if (n != 0)
            std::memcpy(static_cast<std::uint8_t*>(t.packet->Urb->UrbBulkOrInterruptTransfer.TransferBuffer) +
                            t.received,
                        packet.data(), n);
        t.received += n;
        // If 1024 bytes were queued as 512, 512 and 0, a 1024-byte buffer is full after the second
        // packet and completes; the zero-length packet then ends the next transfer with 0 bytes.
        // Without a known packet size each packet ends a transfer.
        if (packet.size() < pipe.endpoint.maxPacketSize || t.received == t.length || pipe.endpoint.maxPacketSize == 0)
            FinishTransfer(pipe, STATUS_SUCCESS, USBD_STATUS_SUCCESS);
    }
}

void CSimulatedUsbDisplay::ProcessOut(Pipe& pipe)
{
    while (!pipe.waiting && !pipe.pending.empty()) {
        // Unlike IN, an empty script does not hold the transfer back: it is accepted at once.
        if (!pipe.script.empty()) {
            const Step step = ScriptStep(pipe, &CSimulatedUsbDisplay::ProcessOut);
            if (step == Step::Stop)
                return;
            if (step == Step::Next)
                continue;
            pipe.script.pop_front();
        }
        // An accepted transfer counts as sent in full; failed, stalled or cancelled ones keep the
        // initial 0.
        pipe.pending.front().received = pipe.pending.front().length;
        FinishTransfer(pipe, STATUS_SUCCESS, USBD_STATUS_SUCCESS);
    }
}

void CSimulatedUsbDisplay::Control(const PacketPtr& packet)
{
    auto& r = packet->Urb->UrbControlVendorClassRequest;
    const std::uint16_t function = r.Hdr.Function;
    const bool in = (r.TransferFlags & USBD_TRANSFER_DIRECTION_IN) != 0;
    const bool vendor = function == URB_FUNCTION_VENDOR_DEVICE || function == URB_FUNCTION_VENDOR_INTERFACE ||
                        function == URB_FUNCTION_VENDOR_ENDPOINT || function == URB_FUNCTION_VENDOR_OTHER;
    // Device requests keep 0; the other recipients get the numbers used in the low bits of
    // bmRequestType.
    std::uint8_t recipient = 0;
    switch (function) {
    case URB_FUNCTION_VENDOR_INTERFACE:
    case URB_FUNCTION_CLASS_INTERFACE:
        recipient = 1;
        break;
    case URB_FUNCTION_VENDOR_ENDPOINT:
    case URB_FUNCTION_CLASS_ENDPOINT:
        recipient = 2;
        break;
    case URB_FUNCTION_VENDOR_OTHER:
    case URB_FUNCTION_CLASS_OTHER:
        recipient = 3;
        break;
    default:
        break;
    }
    // The length field of a setup packet has 16 bits, and the record below narrows to that.
    // Requests refused here are not recorded and use up no scripted answer.
    if (r.TransferBufferLength > 0xFFFF || (r.TransferBuffer == nullptr && r.TransferBufferLength != 0)) {
        r.TransferBufferLength = 0;
        Finish(packet, STATUS_INVALID_PARAMETER, USBD_STATUS_INVALID_PARAMETER);
        return;
    }
    // Puts the request type together from its bits: a vendor IN request to an interface gives 0x80
    // | 0x40 | 1 = 0xC1, a class OUT request to it 0x20 | 1 = 0x21.
    ControlRecord record{function,
                         static_cast<std::uint8_t>((in ? 0x80 : 0) | (vendor ? 0x40 : 0x20) | recipient |
                                                   r.RequestTypeReservedBits),
                         r.Request,
                         r.Value,
                         r.Index,
                         static_cast<std::uint16_t>(r.TransferBufferLength),
                         {}};
    if (!in && r.TransferBufferLength != 0) {
        const auto* data = static_cast<const std::uint8_t*>(r.TransferBuffer);
        record.data.assign(data, data + r.TransferBufferLength);
    }
    // Recorded before an answer is chosen, so stalled, failed and unanswered requests show up as
    // well.
    m_controlRecords.push_back(std::move(record));

    Answer answer = Answer::Accepted();
    if (!m_controlScript.empty()) {
        answer = std::move(m_controlScript.front());
        m_controlScript.pop_front();
    }
    switch (answer.kind) {
    case Answer::Kind::Never:
        // Held until Cancel or Unplug; an answer scripted later goes to the next request, not to
        // this one.
        m_controlPending.push_back(packet);
        return;
    case Answer::Kind::Stall:
        r.TransferBufferLength = 0;
        Finish(packet, STATUS_UNSUCCESSFUL, USBD_STATUS_STALL_PID);
        return;
    case Answer::Kind::Fail:
        r.TransferBufferLength = 0;
        Finish(packet, answer.ioStatus, answer.urbStatus);
        return;
    case Answer::Kind::Data:
        if (in) {
            // A longer answer is cut to the buffer, a shorter one lowers the reported length. For
            // OUT requests the answer's bytes are ignored.
            const auto n = std::min<std::uint32_t>(r.TransferBufferLength, static_cast<std::uint32_t>(answer.data.size()));
            if (n != 0)
                std::memcpy(r.TransferBuffer, answer.data.data(), n);
            r.TransferBufferLength = n;
        }
        Finish(packet, STATUS_SUCCESS, USBD_STATUS_SUCCESS);
        return;
    default:
        // Without data an IN request succeeds with 0 bytes, while an OUT request keeps its full
        // length as sent.
        if (in)
            r.TransferBufferLength = 0;
        Finish(packet, STATUS_SUCCESS, USBD_STATUS_SUCCESS);
        return;
    }
}

void CSimulatedUsbDisplay::EndpointStatus(const PacketPtr& packet)
{
    auto& r = packet->Urb->UrbControlGetStatusRequest;
    const auto it = m_pipes.find(static_cast<std::uint8_t>(r.Index));
    // The low byte of Index is the endpoint address and the high byte must be 0. An address
    // without a pipe, or a buffer under the two status bytes, gets a stall.
    if (it == m_pipes.end() || r.TransferBufferLength < 2 || r.TransferBuffer == nullptr ||
        (r.Index & 0xFF00) != 0) {
        r.TransferBufferLength = 0;
        Finish(packet, STATUS_UNSUCCESSFUL, USBD_STATUS_STALL_PID);
        return;
    }
    auto* out = static_cast<std::uint8_t*>(r.TransferBuffer);
    // Low byte first, so the status 1 left by a stall goes out as 1, 0.
    out[0] = static_cast<std::uint8_t>(it->second.status);
    out[1] = static_cast<std::uint8_t>(it->second.status >> 8);
    r.TransferBufferLength = 2;
    Finish(packet, STATUS_SUCCESS, USBD_STATUS_SUCCESS);
}

void CSimulatedUsbDisplay::Cancel(const PacketPtr& packet)
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    // Decides the race with normal completion under the mutex: a packet no longer queued has been
    // completed elsewhere and must not be completed twice.
    if (!TakePending(packet))
        return;
    packet->Urb->UrbHeader.Status = USBD_STATUS_CANCELED;
    if (!m_config.cancelCompletesAtOnce) {
        m_framework.CompletePacket(packet, STATUS_CANCELLED);
        return;
    }
    // The completion routine runs on this thread inside the next call, so the mutex is released
    // first. TakePending has already removed the packet, so no other path can complete it in
    // between.
    lock.unlock();
    m_framework.CompletePacketNow(packet, STATUS_CANCELLED);
}

// Takes the packet off its pipe or the control endpoint, its byte count
// set to what had arrived; false when it is no longer pending.
bool CSimulatedUsbDisplay::TakePending(const PacketPtr& packet)
{
    for (auto& [address, pipe] : m_pipes) {
        for (auto it = pipe.pending.begin(); it != pipe.pending.end(); ++it) {
            if (it->packet != packet)
                continue;
            // Read before the erase, which destroys the transfer and its count.
            packet->Urb->UrbBulkOrInterruptTransfer.TransferBufferLength = it->received;
            pipe.pending.erase(it);
            return true;
        }
    }
    const auto it = std::find(m_controlPending.begin(), m_controlPending.end(), packet);
    if (it == m_controlPending.end())
        return false;
    m_controlPending.erase(it);
    // An unanswered control request has moved no data.
    packet->Urb->UrbControlVendorClassRequest.TransferBufferLength = 0;
    return true;
}

void CSimulatedUsbDisplay::Unplug()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Set before the queues are emptied, so a driver that resubmits on completion is refused
    // instead of adding to them. The flag is never cleared.
    m_unplugged = true;
    for (auto& [address, pipe] : m_pipes)
        while (!pipe.pending.empty())
            FinishTransfer(pipe, STATUS_NO_SUCH_DEVICE, USBD_STATUS_DEVICE_GONE);
    for (const PacketPtr& packet : m_controlPending) {
        packet->Urb->UrbControlVendorClassRequest.TransferBufferLength = 0;
        Finish(packet, STATUS_NO_SUCH_DEVICE, USBD_STATUS_DEVICE_GONE);
    }
    m_controlPending.clear();
}

void CSimulatedUsbDisplay::ScriptControl(Answer answer)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_controlScript.push_back(std::move(answer));
}

std::vector<ControlRecord> CSimulatedUsbDisplay::ControlRequests() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_controlRecords;
}

std::vector<DescriptorRecord> CSimulatedUsbDisplay::DescriptorRequests() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_descriptorRecords;
}

void CSimulatedUsbDisplay::FailDescriptor(std::uint8_t type, NTSTATUS io, USBD_STATUS urb)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Holds one failure per type; a second call before the request arrives replaces the first.
    // Types the device has no answer for can be given one too.
    m_descriptorFailures[type] = {io, urb};
}

void CSimulatedUsbDisplay::FailSelectConfiguration(NTSTATUS io, USBD_STATUS urb)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_selectFailure = {io, urb};
}

void CSimulatedUsbDisplay::SetEndpointStatus(std::uint8_t endpoint, std::uint16_t status)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Creates the pipe if the address is unknown, after which EndpointStatus answers for it
    // instead of stalling.
    m_pipes[endpoint].status = status;
}

void CSimulatedUsbDisplay::QueueIn(std::uint8_t endpoint, Answer answer)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Pipe& pipe = m_pipes[endpoint];
    pipe.script.push_back(std::move(answer));
    // Serves transfers already waiting; without any, the answer stays in the script.
    ProcessIn(pipe);
}

void CSimulatedUsbDisplay::QueueInTransfer(std::uint8_t endpoint, const Bytes& data)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Pipe& pipe = m_pipes[endpoint];
    // With an unknown packet size, one more than the data makes everything a single short packet.
    const std::size_t packetSize = pipe.endpoint.maxPacketSize == 0 ? data.size() + 1 : pipe.endpoint.maxPacketSize;
    std::size_t at = 0;
    for (;;) {
        const std::size_t n = std::min(packetSize, data.size() - at);
        pipe.script.push_back(Answer::WithData(Bytes(data.begin() + at, data.begin() + at + n)));
        at += n;
        // The first packet below full size ends the transfer: 1024 bytes at 512 give 512, 512 and
        // 0, and empty data gives one zero-length packet.
        if (n < packetSize)
            break;
    }
    ProcessIn(pipe);
}

void CSimulatedUsbDisplay::ScriptOut(std::uint8_t endpoint, Answer answer)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // No processing is started here: an OUT transfer waits only behind a delay, which resumes by
    // itself, or behind an unanswered one.
    m_pipes[endpoint].script.push_back(std::move(answer));
}

void CSimulatedUsbDisplay::RecordOutTransfers(bool record)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Affects later transfers only; those already recorded are kept.
    m_recordOut = record;
}

std::vector<Bytes> CSimulatedUsbDisplay::OutTransfers(std::uint8_t endpoint) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Looks the pipe up without operator[], so that asking about an unknown address does not
    // create it.
    const auto it = m_pipes.find(endpoint);
    return it == m_pipes.end() ? std::vector<Bytes>{} : it->second.outTransfers;
}

std::size_t CSimulatedUsbDisplay::Pending(std::uint8_t endpoint) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto it = m_pipes.find(endpoint);
    // Counts bulk and interrupt transfers only; held control requests are not included.
    return it == m_pipes.end() ? 0 : it->second.pending.size();
}

int CSimulatedUsbDisplay::Aborts(std::uint8_t endpoint) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto it = m_pipes.find(endpoint);
    // Counts abort requests, including those that found nothing to cancel.
    return it == m_pipes.end() ? 0 : it->second.aborts;
}

int CSimulatedUsbDisplay::PipeResets(std::uint8_t endpoint) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto it = m_pipes.find(endpoint);
    return it == m_pipes.end() ? 0 : it->second.resets;
}

int CSimulatedUsbDisplay::PortResets() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_portResets;
}

std::vector<std::uint16_t> CSimulatedUsbDisplay::UrbFunctions() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_functions;
}

bool CSimulatedUsbDisplay::Configured() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Changed only by SelectConfiguration; a port reset or an unplug leaves it as it was.
    return m_configured;
}

} // namespace usbdevice
