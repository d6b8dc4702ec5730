// A PLC device location: unit, device kind, address inside the kind, bit and
// the routing numbers of the display's device records. A small flat value
// that is copied freely.
#pragma once

#include <cstddef>

#include "platform/wintypes.h"

class CPlcInfo;

class CDevice {
public:
    // Size of the packed device image read by ReadPacked.
    static constexpr size_t PACKED_SIZE = 26;

    CDevice() = default;
    // extraValueSet belongs to the object, not to the value: copies start
    // without it and an assignment keeps the target's own flag.
    CDevice(const CDevice& other);
    CDevice& operator=(const CDevice& other);
    virtual ~CDevice() = default;

    // Equal when the fields that name the location are equal; extraValue and
    // plcUnit take no part.
    bool operator==(const CDevice& other) const;
    bool operator!=(const CDevice& other) const { return !(*this == other); }

    // Reads the 26-byte little-endian packed image (its first four bytes are
    // skipped) and advances the cursor. Returns 26, or -1 with the cursor
    // unchanged when fewer than 26 bytes are available.
    int ReadPacked(const BYTE*& cursor, size_t available);

    void SetExtraValue(int value);

    // Adds count to the address field by field, a mixed-radix number whose
    // digits are the bit fields given by masks (lowest field first, ended by
    // a 0 mask); each field counts from its part of first to its part of
    // last. Returns the carry or borrow left after the last field, 0 when the
    // count was absorbed.
    unsigned AddToAddressFields(int count, DWORD first, DWORD last, const DWORD* masks);

    // Moves the device by count units of the selector (1 bits, 2 quarter
    // words, anything else address units) in the numbering of its kind,
    // which info (the object of the device's unit) describes.
    int OffsetDeviceAddress(const CPlcInfo& info, int count, int selector);

    BYTE prefixHigh = 0;
    BYTE prefixLow = 0;
    BYTE deviceCode = 0;
    int address = 0;
    BYTE bit = 255;
    short station = 0;
    WORD pbNumber = 0xFFFF;
    BYTE sNumber = 255;
    int extraValue = 0;
    BYTE plcUnit = 0;
    int extraValueSet = 0;
};

// Values of CDevice fields that mean "none".
constexpr BYTE NO_BIT = 255;
constexpr WORD NO_PB_NUMBER = 0xFFFF;
constexpr BYTE NO_S_NUMBER = 255;
