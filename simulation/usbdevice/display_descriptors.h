// Descriptors of the simulated display's USB function, made by code, with
// switches for the unusual and the malformed ones a driver must survive.
#pragma once

#include <cstdint>
#include <vector>

namespace usbdevice {

using Bytes = std::vector<std::uint8_t>;

struct EndpointSpec {
    std::uint8_t address;    // bit 7: IN
    std::uint8_t attributes; // low two bits: 0 control, 1 isochronous, 2 bulk, 3 interrupt
    std::uint16_t maxPacketSize;
    std::uint8_t interval;
};

enum class Malformation {
    None,
    ZeroLength,            // the first endpoint descriptor says bLength 0
    OverlongLength,        // the last endpoint descriptor runs past wTotalLength
    TotalLengthBeyondData, // wTotalLength promises more bytes than the device sends
    FewerEndpoints,        // bNumEndpoints announces one endpoint more than follows
    EmptyAnswer,           // the configuration request is answered with no bytes
};

enum class DeviceDescriptorFault {
    None,
    Short,       // only 8 of the 18 bytes come
    LongLength,  // bLength says 100
    MaxLength,   // bLength says 255
    WrongType,   // bDescriptorType says 2
};

struct DisplayConfig {
    // Made-up identifiers of the display's USB function.
    std::uint16_t vendorId = 0x2F1A;
    std::uint16_t productId = 0x0C31;
    std::uint16_t bcdDevice = 0x0100;
    std::uint8_t deviceClass = 0xFF;
    std::uint8_t deviceSubClass = 0x00;
    // With no interface the configuration is its 9-byte header alone.
    bool hasInterface = true;
    std::vector<EndpointSpec> endpoints = {{0x81, 2, 512, 0}, {0x02, 2, 512, 0}};
    // Class-specific descriptors (two of them) between the first and the
    // second endpoint descriptor.
    bool classDescriptorsBetweenEndpoints = false;
    Malformation malformation = Malformation::None;
    DeviceDescriptorFault deviceFault = DeviceDescriptorFault::None;
    // Each configuration answer says wTotalLength one byte more than the
    // one before (and brings that many bytes).
    bool growingTotalLength = false;
    // The device descriptor answer as given, byte for byte (for fuzzing).
    bool rawDevice = false;
    Bytes device;
    // The configuration answer as given, byte for byte (for fuzzing).
    bool rawConfiguration = false;
    Bytes configuration;
    // A cancelled transfer completes inside the cancel call, as a lower
    // driver's cancel routine may: its sender's completion routine runs on
    // the cancelling thread before the cancel returns.
    bool cancelCompletesAtOnce = false;
};

struct DescriptorSet {
    Bytes device;        // 18 bytes
    Bytes configuration; // what the device answers, wTotalLength or (malformed) fewer
    Bytes qualifier;     // 10 bytes
    Bytes otherSpeed;    // the configuration at the other speed, type 7
};

DescriptorSet BuildDisplayDescriptors(const DisplayConfig& config);

} // namespace usbdevice
