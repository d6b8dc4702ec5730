/*
 * Lays the request records out at fixed byte offsets, so the result depends neither on the host's
 * byte order nor on struct padding.
 */
#include "usbaccess/request_records.h"

namespace {

void PutU16(std::uint8_t* out, std::uint16_t value)
{
    // The low byte goes first: 0x1234 is stored as 0x34, 0x12.
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::uint8_t* out, std::uint32_t value)
{
    PutU16(out, static_cast<std::uint16_t>(value));
    PutU16(out + 2, static_cast<std::uint16_t>(value >> 16));
}

} // namespace

void WriteVendorRequestHeader(const VENDOR_REQUEST_HEADER& header, std::uint8_t* out)
{
    PutU16(out, header.urbFunction);
    // The gaps at offsets 2 and 14 are written as zeros, so leftover bytes of the caller's buffer
    // never reach the driver.
    PutU16(out + 2, 0);
    PutU32(out + 4, header.transferFlags);
    out[8] = header.reservedBits;
    out[9] = header.bRequest;
    PutU16(out + 10, header.wValue);
    PutU16(out + 12, header.wIndex);
    PutU16(out + 14, 0);
}

void WriteDescriptorRequest(const DESCRIPTOR_REQUEST& request, std::uint8_t* out)
{
    out[0] = request.descriptorType;
    out[1] = request.descriptorIndex;
    PutU16(out + 2, request.languageId);
}

void WriteEndpointStatusRequest(const ENDPOINT_STATUS_REQUEST& request, std::uint8_t* out)
{
    PutU16(out, request.recipient);
    PutU16(out + 2, request.endpoint);
}
