/*
 * Resets, compares and formats the connection settings of one PLC unit. The IP address is a single
 * DWORD with its first part in the top byte, and packing, text output and stepping all rely on
 * that order. Connection types are stored as codes and translated to and from list positions,
 * while unit labels are fetched from the caller's IUnitLabels when a text is built.
 */
#include "plcinfo/devices/plc_target_info.h"

#include "plcinfo/devices/unit_labels.h"

CPlcTargetInfo& CPlcTargetInfo::CopyFrom(const CPlcTargetInfo& other)
{
    *this = other;
    return *this;
}

void CPlcTargetInfo::Reset()
{
    number = 0;
    nameLength = 0;
    namePrefix = 0;
    name.Empty();
    unit = 0;
    value16 = 0;
    valueByte = 0;
    connectionType = 0;
    ipAddress = DEFAULT_IP_ADDRESS;
    port = DEFAULT_PORT;
}

CString CPlcTargetInfo::GetIpAddressText() const
{
    CString text;
    text.Format(L"%d.%d.%d.%d", static_cast<int>(ipAddress >> 24 & 0xFF), static_cast<int>(ipAddress >> 16 & 0xFF),
                static_cast<int>(ipAddress >> 8 & 0xFF), static_cast<int>(ipAddress & 0xFF));
    return text;
}

DWORD CPlcTargetInfo::MakeIpAddress(BYTE a, BYTE b, BYTE c, BYTE d)
{
    return static_cast<DWORD>(a) << 24 | static_cast<DWORD>(b) << 16 | static_cast<DWORD>(c) << 8 | d;
}

int CPlcTargetInfo::IsValidIpAddress(DWORD address)
{
    return address != 0 && address != 0xFFFFFFFF ? 1 : 0;
}

int CPlcTargetInfo::SameIpAddress(const CPlcTargetInfo* other) const
{
    return other && other->ipAddress == ipAddress ? 1 : 0;
}

DWORD CPlcTargetInfo::NextIpAddress()
{
    do {
        ipAddress = (ipAddress & 0xFFFFFF00) | ((ipAddress + 1) & 0xFF);
    } while (!IsValidIpAddress(ipAddress));
    return ipAddress;
}

int CPlcTargetInfo::TypeFromIndex(int index)
{
    switch (index) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 16;
    case 3: return 17;
    default: return -1;
    }
}

int CPlcTargetInfo::IndexFromType(int type)
{
    switch (type) {
    case 1: return 1;
    case 16: return 2;
    case 17: return 3;
    // Unknown types fall back to the first entry, whereas TypeFromIndex reports an unknown index
    // as -1.
    default: return 0;
    }
}

int CPlcTargetInfo::IsType0Or16(int type)
{
    return type == 0 || type == 16 ? 1 : 0;
}

CString CPlcTargetInfo::GetTargetText(const IUnitLabels& data) const
{
    // Type 255 yields a single space instead of labels.
    if (data.GetUnitPlcType(unit) == 255)
        return CString(L" ");
    return data.GetUnitLabel(unit) + L" " + data.GetUnitSubLabel(unit);
}

CString CPlcTargetInfo::GetNumberText() const
{
    CString text;
    text.Format(L"%d", static_cast<int>(number));
    return text;
}
