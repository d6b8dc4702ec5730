// One line-graph sampling setting of the display's system file. The reader
// application uses the data type, the channel count and the buffer device;
// the other fields are kept so the setting compares, copies and writes back
// unchanged.
#pragma once

#include "plcinfo/devices/device.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CPlcInfo;

class CSamplingSetting {
public:
    // With PLC information the three devices start as its default devices
    // (slots 1, 0 and 9); without, as code 0, address 0, no bit.
    explicit CSamplingSetting(CPlcInfo* plcInfo = nullptr);
    CSamplingSetting(const CSamplingSetting&) = default;
    CSamplingSetting& operator=(const CSamplingSetting&) = default;

    bool operator==(const CSamplingSetting& other) const;
    bool operator!=(const CSamplingSetting& other) const { return !(*this == other); }

    // Bit 0x10 of flags: triggerDevice is stored instead of triggerWord.
    static constexpr BYTE TRIGGER_BY_DEVICE = 0x10;

    BYTE nameCharset;
    CString name;
    BYTE stationByte = 1;
    CDevice channelDevice;
    BYTE dataType = 1;
    BYTE channelCount = 1;
    BYTE flags = 0;
    CDevice triggerDevice;
    WORD triggerWord = 1;
    CDevice bufferDevice;
    WORD bufferLength = 160;
};

// A device with the code and address of default-device slot `slot` of the
// PLC information and no bit; its other fields keep the CDevice defaults.
void SetToDefaultSlot(CDevice& device, CPlcInfo& info, int slot);
