// Small PLC information objects built in code for the tests.
#pragma once

#include <memory>

#include "plcinfo/devices/plc_info.h"

// Sets only the common fields. Tests that need PB ranges, a word base, address bytes or a partner
// set them on the table entry afterwards.
inline DeviceKindEntry MakeKind(BYTE code, BYTE dataType, const wchar_t* name, BYTE notation, DWORD first,
                                DWORD last, BYTE flags = 0, BYTE digits = 0)
{
    DeviceKindEntry kind;
    kind.code = code;
    kind.dataType = dataType;
    kind.name = name;
    kind.notation = notation;
    kind.firstAddress = first;
    kind.lastAddress = last;
    kind.flags = flags;
    kind.digits = digits;
    return kind;
}

// Bit 255 means no bit. The station and the PB and S numbers keep their CDevice defaults.
inline CDevice MakeDevice(BYTE code, int address, BYTE unit = 0, BYTE bit = 255)
{
    CDevice device;
    device.deviceCode = code;
    device.address = address;
    device.plcUnit = unit;
    device.bit = bit;
    return device;
}

// The unit has no kinds or targets yet; the caller adds them.
inline std::unique_ptr<CPlcInfo> MakeUnit(BYTE unitNumber, BYTE plcType)
{
    auto unit = std::make_unique<CPlcInfo>();
    unit->unitNumber = unitNumber;
    unit->plcType = plcType;
    unit->multiUnit = 1;
    return unit;
}
