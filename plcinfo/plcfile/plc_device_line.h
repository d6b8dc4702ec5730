// The device lines of sections 12 and 13 of a PLC information file, read
// for both PLC information objects: the sampling reader's and the memory
// editor's.
#pragma once

#include <string>
#include <string_view>

#include "platform/wintypes.h"
#include "plcinfo/plcfile/plc_file_stream.h"

// The columns of a device line: code (hex), the type word (hex: low byte
// data type, high byte partner code), the quoted name (its bytes, a view
// into the line), notation, first and last address (texts read by the
// notation's grammar), the word base (only in the ten-column layout),
// address bytes, digits (decimal) and flags (hex). Each column is trimmed
// of blanks; columns after the last are ignored.
struct PlcDeviceLine {
    BYTE code = 0;
    BYTE dataType = 0;
    BYTE partnerCode = 0;
    std::string_view name;
    BYTE notation = 0;
    DWORD firstAddress = 0;
    DWORD lastAddress = 0;
    int wordBase = 0;
    BYTE addressBytes = 0;
    BYTE digits = 0;
    BYTE flags = 0;
};

// The bytes of the shortest device line, every column one character and
// the name empty, with its line end: a section of N bytes holds at most
// about N / SHORTEST_DEVICE_LINE kinds. A loader reserves that room for its
// table once, and MODEL_BLOCK_ROOM more for the kinds of a model block.
constexpr size_t SHORTEST_DEVICE_LINE = 20;
constexpr size_t MODEL_BLOCK_ROOM = 32;

// An address text read before, with its notation and the address it gave.
class CAddressMemo {
public:
    bool Find(std::string_view text, int notation, DWORD& address) const
    {
        if (notation != m_notation || text.size() != m_size)
            return false;
        // Texts of a few bytes, most differing near their end: a plain loop
        // beats a call to compare them.
        for (size_t i = m_size; i-- > 0;)
            if (text[i] != m_text[i])
                return false;
        address = m_address;
        return true;
    }
    void Keep(std::string_view text, int notation, DWORD address)
    {
        if (text.size() > sizeof m_text)
            return;
        text.copy(m_text, text.size());
        m_size = text.size();
        m_notation = notation;
        m_address = address;
    }

private:
    char m_text[16] = {};
    size_t m_size = 0;
    int m_notation = -1;
    DWORD m_address = 0;
};

// The address texts of the device line read last, a column each: the lines
// of a table often share a first or a last address, and a loader that
// keeps one for its lines reads such a text by its grammar once.
struct DeviceLineMemo {
    CAddressMemo first;
    CAddressMemo last;
};

// False when the line lacks a column of its layout or a column does not
// parse. unitNumber as for ParseNotationAddress; `memo`, when given, the
// same for every line of one unit's table.
bool ParsePlcDeviceLine(std::string_view line, bool withWordBase, int unitNumber, PlcDeviceLine& out,
                        DeviceLineMemo* memo = nullptr);

// A device line into a kind entry of either PLC information object (the
// editor's has no word base); false, the entry left to be dropped, when the
// line does not parse.
template <class Kind>
bool ReadPlcDeviceKind(std::string_view line, bool withWordBase, int unitNumber, Kind& kind,
                       DeviceLineMemo* memo = nullptr)
{
    PlcDeviceLine fields;
    if (!ParsePlcDeviceLine(line, withWordBase, unitNumber, fields, memo))
        return false;
    kind.code = fields.code;
    kind.dataType = fields.dataType;
    kind.partnerCode = fields.partnerCode;
    kind.name.AssignBytes(fields.name);
    kind.notation = fields.notation;
    kind.firstAddress = fields.firstAddress;
    kind.lastAddress = fields.lastAddress;
    if constexpr (requires { kind.wordBase; })
        kind.wordBase = fields.wordBase;
    kind.addressBytes = fields.addressBytes;
    kind.digits = fields.digits;
    kind.flags = fields.flags;
    return true;
}
