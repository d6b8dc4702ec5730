#include "simulation/usbdevice/display_descriptors.h"

#include "platform/byte_writer.h"

namespace usbdevice {

namespace {

void Put16(Bytes& b, std::size_t at, std::uint16_t v)
{
    CByteWriter(b.data() + at, b.size() - at).U16LE(v);
}

void Append16(Bytes& b, std::uint16_t v)
{
    b.resize(b.size() + 2);
    Put16(b, b.size() - 2, v);
}

Bytes Configuration(const DisplayConfig& config, std::uint8_t type, bool otherSpeed)
{
    Bytes b = {9, type, 9, 0, 0, 1, 0, 0x80, 50};
    if (!config.hasInterface)
        return config.malformation == Malformation::EmptyAnswer ? Bytes{} : b;
    b[4] = 1;
    const std::size_t interfaceAt = b.size();
    b.insert(b.end(), {9, 4, 0, 0, static_cast<std::uint8_t>(config.endpoints.size()), 0xFF, 0, 0, 0});
    std::size_t firstEndpointAt = 0;
    std::size_t lastEndpointAt = 0;
    for (std::size_t i = 0; i < config.endpoints.size(); ++i) {
        const EndpointSpec& e = config.endpoints[i];
        if (i == 1 && config.classDescriptorsBetweenEndpoints) {
            b.insert(b.end(), {4, 0x25, 1, 2});
            b.insert(b.end(), {5, 0x25, 3, 4, 5});
        }
        lastEndpointAt = b.size();
        if (i == 0)
            firstEndpointAt = b.size();
        b.insert(b.end(), {7, 5, e.address, e.attributes});
        // At the other speed a bulk endpoint has the full-speed packet size.
        Append16(b, otherSpeed && (e.attributes & 3) == 2 && e.maxPacketSize != 0 ? 64 : e.maxPacketSize);
        b.push_back(e.interval);
    }
    Put16(b, 2, static_cast<std::uint16_t>(b.size()));
    switch (config.malformation) {
    case Malformation::ZeroLength:
        if (!config.endpoints.empty())
            b[firstEndpointAt] = 0;
        break;
    case Malformation::OverlongLength:
        if (!config.endpoints.empty())
            b[lastEndpointAt] = 40;
        break;
    case Malformation::TotalLengthBeyondData:
        Put16(b, 2, static_cast<std::uint16_t>(b.size() + 32));
        break;
    case Malformation::FewerEndpoints:
        b[interfaceAt + 4] = static_cast<std::uint8_t>(config.endpoints.size() + 1);
        break;
    case Malformation::EmptyAnswer:
        b.clear();
        break;
    case Malformation::None:
        break;
    }
    return b;
}

} // namespace

DescriptorSet BuildDisplayDescriptors(const DisplayConfig& config)
{
    DescriptorSet set;
    set.device = {18, 1, 0x00, 0x02, config.deviceClass, config.deviceSubClass, 0, 64, 0, 0, 0, 0, 0, 0, 1, 2, 3, 1};
    Put16(set.device, 8, config.vendorId);
    Put16(set.device, 10, config.productId);
    Put16(set.device, 12, config.bcdDevice);
    switch (config.deviceFault) {
    case DeviceDescriptorFault::Short:
        set.device.resize(8);
        break;
    case DeviceDescriptorFault::LongLength:
        set.device[0] = 100;
        break;
    case DeviceDescriptorFault::MaxLength:
        set.device[0] = 255;
        break;
    case DeviceDescriptorFault::WrongType:
        set.device[1] = 2;
        break;
    case DeviceDescriptorFault::None:
        break;
    }
    if (config.rawDevice)
        set.device = config.device;
    set.qualifier = {10, 6, 0x00, 0x02, config.deviceClass, config.deviceSubClass, 0, 64, 1, 0};
    set.configuration = config.rawConfiguration ? config.configuration : Configuration(config, 2, false);
    set.otherSpeed = Configuration(config, 7, true);
    return set;
}

} // namespace usbdevice
