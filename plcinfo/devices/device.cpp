/*
 * Holds the value behaviour of a device location: copying, comparing, loading from a packed image
 * and stepping its address. ReadPacked overwrites the fields in one go, extraValueSet included,
 * while copying hands on extraValue without that flag. AddToAddressFields changes address alone,
 * using ranges and masks supplied by its caller, OffsetDeviceAddress for instance.
 */
#include "plcinfo/devices/device.h"

#include <cstdint>

CDevice::CDevice(const CDevice& other)
    : prefixHigh(other.prefixHigh),
      prefixLow(other.prefixLow),
      deviceCode(other.deviceCode),
      address(other.address),
      bit(other.bit),
      station(other.station),
      pbNumber(other.pbNumber),
      sNumber(other.sNumber),
      extraValue(other.extraValue),
      plcUnit(other.plcUnit),
      extraValueSet(0)
{
}

CDevice& CDevice::operator=(const CDevice& other)
{
    prefixHigh = other.prefixHigh;
    prefixLow = other.prefixLow;
    deviceCode = other.deviceCode;
    address = other.address;
    bit = other.bit;
    station = other.station;
    pbNumber = other.pbNumber;
    sNumber = other.sNumber;
    extraValue = other.extraValue;
    plcUnit = other.plcUnit;
    return *this;
}

bool CDevice::operator==(const CDevice& other) const
{
    return prefixHigh == other.prefixHigh && prefixLow == other.prefixLow && station == other.station &&
           deviceCode == other.deviceCode && address == other.address && bit == other.bit &&
           pbNumber == other.pbNumber && sNumber == other.sNumber;
}

namespace {

std::uint16_t U16LE(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t U32LE(const BYTE* p)
{
    // Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would
    // overflow a signed int.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

int CDevice::ReadPacked(const BYTE*& cursor, size_t available)
{
    // Tested before any field is written, so a refused read leaves the device as it was.
    if (!cursor || available < PACKED_SIZE)
        return -1;
    const BYTE* p = cursor;
    prefixHigh = p[4];
    prefixLow = p[5];
    deviceCode = p[6];
    address = static_cast<int>(U32LE(p + 7));
    bit = p[11];
    station = static_cast<short>(U16LE(p + 12));
    pbNumber = U16LE(p + 14);
    sNumber = p[16];
    extraValue = static_cast<int>(U32LE(p + 17));
    plcUnit = p[21];
    extraValueSet = static_cast<int>(U32LE(p + 22));
    cursor += PACKED_SIZE;
    return static_cast<int>(PACKED_SIZE);
}

void CDevice::SetExtraValue(int value)
{
    // Value and flag change together here; a later copy of this device has the value but a flag of
    // 0.
    extraValue = value;
    extraValueSet = 1;
}

unsigned CDevice::AddToAddressFields(int count, DWORD first, DWORD last, const DWORD* masks)
{
    const bool up = count >= 0;
    // Widened to 64 bits before negation, so the most negative int still has a magnitude.
    std::uint64_t pending = up ? static_cast<std::uint64_t>(count) : 0 - static_cast<std::int64_t>(count);
    if (!masks)
        return static_cast<unsigned>(pending);
    std::uint32_t value = static_cast<std::uint32_t>(address);
    for (; *masks != 0 && pending != 0; ++masks) {
        const std::uint32_t mask = *masks;
        // The lowest set bit of the mask is what one count adds to this field, 0x10 for mask 0xF0.
        const std::int64_t step = mask & (0u - mask);
        const std::int64_t lo = first & mask;
        const std::int64_t hi = last & mask;
        // A field whose last value is 0 is not used by the kind; one whose
        // last value lies below its first comes from a malformed file. Both
        // pass the whole amount to the next field.
        if (hi == 0 || hi < lo)
            continue;
        // Whole turns of the field go straight to the carry and only the remainder moves it. With
        // mask 0xF0, first 0, last 0x90, a field at 0x80 and count 25, range is 10, carry 2 and
        // move 0x50; that passes 0x90, so the field wraps to 0x30 and carry becomes 3.
        const std::uint64_t range = static_cast<std::uint64_t>((hi - lo) / step + 1);
        std::uint64_t carry = pending / range;
        const std::int64_t move = static_cast<std::int64_t>(pending % range) * step;
        const std::int64_t span = static_cast<std::int64_t>(range) * step;
        std::int64_t cur = value & mask;
        if (up) {
            if (hi - cur < move) {
                cur += move - span;
                ++carry;
            } else {
                cur += move;
            }
        } else {
            if (cur - lo < move) {
                cur += span - move;
                ++carry;
            } else {
                cur -= move;
            }
        }
        value = (value & ~mask) | (static_cast<std::uint32_t>(cur) & mask);
        pending = carry;
    }
    address = static_cast<int>(value);
    return static_cast<unsigned>(pending);
}
