// PLC information built in code and an application stand-in for the
// PLC-file lookups: shared by the system-file tests and fuzz targets.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "plcinfo/sysfile/plc_file_lookup.h"
#include "plcinfo/devices/plc_info.h"
#include "tests/plcinfo/devices/plc_info_fixture.h"

// Tests fill the public maps and values directly, and the answers are looked up at each call, so
// they can be changed after the lookup is registered. Messages are collected instead of shown.
class CFakeLookup : public IPlcFileLookup {
public:
    // The second argument plays no part in the answer. A type without an entry gives an empty
    // string.
    CString FindPlcFilePath(BYTE plcType, BYTE) const override
    {
        auto it = paths.find(plcType);
        return it == paths.end() ? CString() : it->second;
    }
    // Depends on paths as well, so a type has both a path and a name or neither; the name is the
    // same for all types.
    CString FindPlcFileName(BYTE plcType, BYTE) const override
    {
        return paths.count(plcType) ? CString(L"Test PLC") : CString();
    }
    // A code without an alias stands for itself.
    BYTE ResolvePlcTypeAlias(BYTE code) const override
    {
        auto it = aliases.find(code);
        return it == aliases.end() ? code : it->second;
    }
    // plcType is written only on success, so callers must look at the result before using it.
    bool FindPlcTypeByOptionByte(BYTE code, BYTE& plcType) const override
    {
        auto it = optionBytes.find(code);
        if (it == optionBytes.end())
            return false;
        plcType = it->second;
        return true;
    }
    CString FormatErrorMessage(int code) const override
    {
        CString text;
        text.Format(L"load error %d", code);
        return text;
    }
    BYTE TextCharset() const override { return charset; }
    BYTE DefaultPlcType() const override { return defaultPlcType; }
    BYTE ModelFamily() const override { return family; }
    // Kept in call order, text and ids in separate lists, so the order between the two kinds is
    // not recorded.
    void ShowMessage(const CString& text) override { messages.push_back(text); }
    void ShowMessageId(UINT id) override { messageIds.push_back(id); }

    BYTE charset = 1;
    BYTE defaultPlcType = 5;
    BYTE family = 0;
    std::map<BYTE, CString> paths;
    std::map<BYTE, BYTE> aliases;
    std::map<BYTE, BYTE> optionBytes;
    std::vector<CString> messages;
    std::vector<UINT> messageIds;
};

// Registers a lookup for the lifetime of the scope.
class CLookupScope {
public:
    // Only the address is handed over, so the lookup must outlive this scope. The destructor
    // registers null rather than an earlier lookup, so after a nested scope ends the outer one
    // would have none.
    explicit CLookupScope(IPlcFileLookup& lookup) { SetPlcFileLookup(&lookup); }
    ~CLookupScope() { SetPlcFileLookup(nullptr); }
    CLookupScope(const CLookupScope&) = delete;
    CLookupScope& operator=(const CLookupScope&) = delete;
};

// Arguments are positional: a test that needs a word base must also spell out flags and partner,
// as in Kind(0x10, 2, 12, 2, 0, 255, 100).
inline DeviceKindEntry Kind(BYTE code, BYTE dataType, BYTE notation, BYTE addressBytes, BYTE flags = 0,
                            BYTE partner = 255, int wordBase = 0)
{
    DeviceKindEntry kind;
    kind.code = code;
    kind.dataType = dataType;
    kind.notation = notation;
    kind.addressBytes = addressBytes;
    kind.flags = flags;
    kind.partnerCode = partner;
    kind.wordBase = wordBase;
    // The same high limit for each kind, so tests need not choose one.
    kind.lastAddress = 0xFFFFFF;
    return kind;
}

// Codes of the PLC information the system-file tests read with.
constexpr BYTE TEST_PLC_TYPE = 5;
constexpr BYTE WORD_CODE = 0x84;   // notation 0: address = word number
constexpr BYTE BIT_CODE = 0x02;    // bit kind, notation 5: address = word x 16
constexpr BYTE ADDRESS3_CODE = 0xF4; // notation 9: address = word x 2
constexpr BYTE ADDRESS2_CODE = 0xF2;

// Default-device slots: slot k holds code WORD_CODE and address 1000 + k.
inline std::unique_ptr<CPlcInfo> MakeDisplayInfo(BYTE plcType = TEST_PLC_TYPE)
{
    auto info = std::make_unique<CPlcInfo>();
    info->plcType = plcType;
    info->deviceKinds = {
        Kind(WORD_CODE, 2, 0, 2),      Kind(BIT_CODE, 0, 5, 2),     Kind(ADDRESS3_CODE, 2, 9, 3),
        Kind(ADDRESS2_CODE, 2, 0, 2), Kind(0xA6, 2, 0, 3),          Kind(0xA2, 2, 0, 2),
        Kind(130, 0, 0, 2),            Kind(242, 2, 0, 2),
    };
    // Each slot gets its own address, slot 3 for example 1003, so a test can tell from the address
    // alone which slot a device came from.
    for (int k = 0; k < DefaultDeviceSet::SLOTS; ++k) {
        info->defaultDevices.codes[k] = WORD_CODE;
        info->defaultDevices.addresses[k] = 1000 + k;
    }
    return info;
}
