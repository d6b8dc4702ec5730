/*
 * Builds the four descriptor answers of the simulated display from a DisplayConfig.
 * BuildDisplayDescriptors lays out the device and qualifier descriptors itself and has
 * Configuration assemble the header, interface and endpoint chain for either speed. An answer is
 * first made well-formed, with its real lengths, and only then is a chosen fault patched in. Raw
 * bytes, where the config gives them, take the place of the built device or configuration answer.
 */
#include "simulation/usbdevice/display_descriptors.h"

#include "platform/byte_writer.h"

namespace usbdevice {

namespace {

// wTotalLength, bytes 2 and 3 of a configuration descriptor.
void SetTotalLength(Bytes& b, std::size_t total) { CByteWriter(b.data() + 2, 2).U16LE(static_cast<std::uint16_t>(total)); }

// The default two endpoints give 9 + 9 + 2 * 7 = 32 bytes; the two class descriptors would add 4 +
// 5 and make it 41. Without an interface the header stands alone with wTotalLength 9, and of the
// malformations only EmptyAnswer is applied.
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
        b.resize(b.size() + 7);
        // Made anew on each pass, because the resize may move the vector's storage and leave an
        // earlier pointer dangling.
        CByteWriter endpoint(b.data() + lastEndpointAt, 7);
        endpoint.U8(7);
        endpoint.U8(5);
        endpoint.U8(e.address);
        endpoint.U8(e.attributes);
        // At the other speed a bulk endpoint has the full-speed packet size.
        endpoint.U16LE(otherSpeed && (e.attributes & 3) == 2 && e.maxPacketSize != 0 ? 64 : e.maxPacketSize);
        endpoint.U8(e.interval);
    }
    SetTotalLength(b, b.size());
    switch (config.malformation) {
    // With no endpoints both offsets are still 0, and the patch would hit the bLength of the
    // configuration header instead.
    case Malformation::ZeroLength:
        if (!config.endpoints.empty())
            b[firstEndpointAt] = 0;
        break;
    case Malformation::OverlongLength:
        if (!config.endpoints.empty())
            b[lastEndpointAt] = 40;
        break;
    case Malformation::TotalLengthBeyondData:
        SetTotalLength(b, b.size() + 32);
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
    set.device.resize(18);
    CByteWriter device(set.device.data(), set.device.size());
    const std::uint8_t head[] = {18, 1, 0x00, 0x02, config.deviceClass, config.deviceSubClass, 0, 64};
    device.Bytes(head, sizeof head);
    device.U16LE(config.vendorId);
    device.U16LE(config.productId);
    device.U16LE(config.bcdDevice);
    const std::uint8_t tail[] = {1, 2, 3, 1};
    device.Bytes(tail, sizeof tail);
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
    // Comes after the fault switch, so raw bytes win over deviceFault.
    if (config.rawDevice)
        set.device = config.device;
    set.qualifier = {10, 6, 0x00, 0x02, config.deviceClass, config.deviceSubClass, 0, 64, 1, 0};
    set.configuration = config.rawConfiguration ? config.configuration : Configuration(config, 2, false);
    // Raw configuration bytes do not reach this answer: it is built from the endpoints and carries
    // the same malformation.
    set.otherSpeed = Configuration(config, 7, true);
    return set;
}

} // namespace usbdevice
