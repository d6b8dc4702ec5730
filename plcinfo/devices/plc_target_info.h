// Connection target of a PLC unit on a display that talks to several PLC
// units over a network.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

class IUnitLabels;

class CPlcTargetInfo {
public:
    static constexpr DWORD DEFAULT_IP_ADDRESS = 0xC0A80105;  // 192.168.1.5
    static constexpr WORD DEFAULT_PORT = 0x8001;

    CPlcTargetInfo() = default;
    CPlcTargetInfo(const CPlcTargetInfo& other) = default;
    CPlcTargetInfo& operator=(const CPlcTargetInfo& other) = default;
    virtual ~CPlcTargetInfo() = default;

    CPlcTargetInfo& CopyFrom(const CPlcTargetInfo& other);
    // Back to a fresh target; extraValue keeps its value.
    void Reset();
    void Reset(int, int) { Reset(); }

    CString GetIpAddressText() const;
    static DWORD MakeIpAddress(BYTE a, BYTE b, BYTE c, BYTE d);
    static int IsValidIpAddress(DWORD address);
    int SameIpAddress(const CPlcTargetInfo* other) const;
    // Steps the lowest byte (255 wraps to 0 without carry), skipping the
    // all-zero and all-ones addresses; stores and returns the result.
    DWORD NextIpAddress();

    // Connection type codes 0, 1, 16, 17 and their list index 0..3.
    static int TypeFromIndex(int index);
    static int IndexFromType(int type);
    int IndexFromType() const { return IndexFromType(connectionType); }
    static int IsType0Or16(int type);
    int IsType0Or16() const { return IsType0Or16(connectionType); }

    CString GetTargetText(const IUnitLabels& data) const;
    CString GetNumberText() const;

    WORD number = 0;
    BYTE nameLength = 0;
    BYTE namePrefix = 0;
    CString name;
    BYTE unit = 0;
    WORD value16 = 0;
    BYTE valueByte = 0;
    BYTE connectionType = 0;
    DWORD ipAddress = DEFAULT_IP_ADDRESS;
    WORD port = DEFAULT_PORT;
    DWORD extraValue = 0;
};
