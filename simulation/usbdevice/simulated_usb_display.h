// Stands in for the USB bus driver with the display's USB function behind
// it: answers the request blocks a function driver sends (descriptors,
// configuration, control requests, bulk transfers, abort, resets) from the
// descriptors and scripts a test gives, and records what it was sent.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/driverfw/framework.h"
#include "platform/driverfw/usb.h"
#include "simulation/usbdevice/display_descriptors.h"

namespace usbdevice {

// One control request as the device saw it: the setup fields and, for
// host-to-device requests, the data stage.
struct ControlRecord {
    std::uint16_t function;
    std::uint8_t requestType;
    std::uint8_t request;
    std::uint16_t value;
    std::uint16_t index;
    std::uint16_t length;
    Bytes data;
};

struct DescriptorRecord {
    std::uint8_t type;
    std::uint8_t index;
    std::uint16_t language;
    std::uint32_t length;
};

// How the device answers a control request or a bulk transfer.
struct Answer {
    enum class Kind { Data, Stall, Never, Delay, Fail, Accept } kind;
    Bytes data;            // Data: the bytes (IN) or, for a bulk IN packet, one packet
    driverfw::VirtualMs delay = 0;
    NTSTATUS ioStatus = STATUS_SUCCESS;
    USBD_STATUS urbStatus = USBD_STATUS_SUCCESS;

    static Answer WithData(Bytes bytes) { return {Kind::Data, std::move(bytes)}; }
    static Answer Stall() { return {Kind::Stall, {}}; }
    static Answer NoAnswer() { return {Kind::Never, {}}; }
    static Answer After(driverfw::VirtualMs ms) { return {Kind::Delay, {}, ms}; }
    static Answer Failure(NTSTATUS io, USBD_STATUS urb) { return {Kind::Fail, {}, 0, io, urb}; }
    static Answer Accepted() { return {Kind::Accept, {}}; }
};

class CSimulatedUsbDisplay : public driverfw::ILowerDevice {
public:
    CSimulatedUsbDisplay(driverfw::CFramework& framework, DisplayConfig config = {}, std::string serial = "zd0001");

    // LowerDevice
    void Submit(const std::shared_ptr<driverfw::BusPacket>& packet) override;
    void Cancel(const std::shared_ptr<driverfw::BusPacket>& packet) override;
    void Unplug() override;
    std::string InstanceId() const override;

    const DescriptorSet& Descriptors() const { return m_descriptors; }

    // Control endpoint. Vendor and class requests take their answers from
    // this script in order; with none left, IN requests get no bytes and
    // OUT requests are accepted.
    void ScriptControl(Answer answer);
    std::vector<ControlRecord> ControlRequests() const;
    std::vector<DescriptorRecord> DescriptorRequests() const;
    // The next descriptor request of the type fails with these statuses.
    void FailDescriptor(std::uint8_t type, NTSTATUS io, USBD_STATUS urb);
    // The next select-configuration request ends with these statuses (the
    // bus may take the request and still refuse it in the URB's status).
    void FailSelectConfiguration(NTSTATUS io, USBD_STATUS urb);
    void SetEndpointStatus(std::uint8_t endpoint, std::uint16_t status);

    // Bulk IN: packets, delays, failures and "never" in the order the
    // device sends them. A packet shorter than the maximum packet size
    // (zero-length included) ends a transfer, as does a full buffer. A
    // packet larger than the room left in the buffer is babble: the
    // transfer fails with a buffer overrun, as a real controller fails it.
    void QueueIn(std::uint8_t endpoint, Answer answer);
    // A whole transfer as the device sends it: full packets, then a short
    // one or, when the length is a multiple of the packet size, a
    // zero-length one.
    void QueueInTransfer(std::uint8_t endpoint, const Bytes& data);
    // Bulk OUT: answers to the transfers in order; with none left each
    // transfer is accepted at once.
    void ScriptOut(std::uint8_t endpoint, Answer answer);
    // Every OUT transfer in the order it was sent, zero-length ones included.
    std::vector<Bytes> OutTransfers(std::uint8_t endpoint) const;
    // Long runs (benchmarks) can switch the recording off.
    void RecordOutTransfers(bool record);

    std::size_t Pending(std::uint8_t endpoint) const;
    int Aborts(std::uint8_t endpoint) const;
    int PipeResets(std::uint8_t endpoint) const;
    int PortResets() const;
    // URB functions in the order they arrived.
    std::vector<std::uint16_t> UrbFunctions() const;
    bool Configured() const;

private:
    struct Transfer {
        std::shared_ptr<driverfw::BusPacket> packet;
        std::uint32_t length;
        std::uint32_t received = 0;
    };
    struct Pipe {
        EndpointSpec endpoint;
        std::deque<Transfer> pending;
        std::deque<Answer> script;
        bool waiting = false; // a scripted delay is running
        bool halted = false;
        std::uint16_t status = 0;
        int aborts = 0;
        int resets = 0;
        std::vector<Bytes> outTransfers;
    };

    void Finish(const std::shared_ptr<driverfw::BusPacket>& packet, NTSTATUS io, USBD_STATUS urb);
    void FinishTransfer(Pipe& pipe, NTSTATUS io, USBD_STATUS urb);
    bool TakePending(const std::shared_ptr<driverfw::BusPacket>& packet);
    enum class Step { Next, Stop, Transfer };
    Step ScriptStep(Pipe& pipe, void (CSimulatedUsbDisplay::*resume)(Pipe&));
    void ProcessIn(Pipe& pipe);
    void ProcessOut(Pipe& pipe);
    void SubmitUrb(const std::shared_ptr<driverfw::BusPacket>& packet);
    void Descriptor(const std::shared_ptr<driverfw::BusPacket>& packet);
    void SelectConfiguration(const std::shared_ptr<driverfw::BusPacket>& packet);
    bool SelectInterface(PUSB_CONFIGURATION_DESCRIPTOR configuration, PUSBD_INTERFACE_INFORMATION info);
    void Bulk(const std::shared_ptr<driverfw::BusPacket>& packet);
    void Control(const std::shared_ptr<driverfw::BusPacket>& packet);
    void EndpointStatus(const std::shared_ptr<driverfw::BusPacket>& packet);
    Pipe* PipeOf(void* handle);
    static std::size_t UrbSize(std::uint16_t function);

    driverfw::CFramework& m_framework;
    const DisplayConfig m_config;
    const DescriptorSet m_descriptors;
    const std::string m_serial;
    mutable std::recursive_mutex m_mutex;
    std::map<std::uint8_t, Pipe> m_pipes;
    std::deque<Answer> m_controlScript;
    std::vector<std::shared_ptr<driverfw::BusPacket>> m_controlPending;
    std::vector<ControlRecord> m_controlRecords;
    std::vector<DescriptorRecord> m_descriptorRecords;
    std::map<std::uint8_t, std::pair<NTSTATUS, USBD_STATUS>> m_descriptorFailures;
    std::optional<std::pair<NTSTATUS, USBD_STATUS>> m_selectFailure;
    std::size_t m_configurationAnswers = 0;
    std::vector<std::uint16_t> m_functions;
    int m_portResets = 0;
    bool m_configured = false;
    bool m_unplugged = false;
    bool m_recordOut = true;
};

} // namespace usbdevice
