// The device lines of sections 12 and 13 of a PLC information file, read
// for both PLC information objects: the sampling reader's and the memory
// editor's.
#pragma once

#include <string>
#include <string_view>

#include "platform/wintypes.h"
#include "plcinfo/devices/kind_name.h"
#include "plcinfo/devices/notation.h"
#include "plcinfo/plcfile/plc_file_stream.h"
#include "plcinfo/plcfile/plc_file_syntax.h"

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

// The pieces of ReadPlcDeviceKind below. The form the files are written in
// is read inline, in the loaders' loops; every other form out of line.

// An address text by its notation's grammar, through the memo when given;
// the result of ParseNotationAddress.
int ParsePlcAddressBytes(std::string_view text, int notation, int unitNumber, DWORD& address, CAddressMemo* memo);

// A line in any form the column rules allow, by splitting it first.
bool ParseSplitDeviceLine(std::string_view line, bool withWordBase, int unitNumber, PlcDeviceLine& out,
                          DeviceLineMemo* memo);

// Reads the columns of a line one after the other in their plain form:
// nothing around a column, a number in digits alone (at most seven, so it
// never saturates). Each step reads a column and the comma after it, and is
// false for any other form, the line then read by ParseSplitDeviceLine,
// which gives a plain column the same value.
class CPlainDeviceColumns {
public:
    explicit CPlainDeviceColumns(std::string_view line) : m_p(line.data()), m_end(line.data() + line.size()) {}

    bool Number(int radix, int& value) { return Digits(radix, 7, value) && Comma(); }
    // The last column read: the end of the line may stand for its comma.
    bool LastNumber(int radix, int& value) { return Digits(radix, 7, value) && (m_p == m_end || Comma()); }

    // An address column of a notation that reads one bare number: at most
    // eight digits of its radix, which always fit in 32 bits. False, nothing
    // read, for any other form of the column.
    bool BareAddress(int radix, DWORD& value)
    {
        const char* const start = m_p;
        int digits;
        if (!Digits(radix, 8, digits) || !Comma()) {
            m_p = start;
            return false;
        }
        value = static_cast<DWORD>(digits);
        return true;
    }

    // A text without blanks at its ends.
    bool Text(std::string_view& text)
    {
        const char* const start = m_p;
        while (m_p != m_end && *m_p != ',')
            ++m_p;
        if (m_p == start || IsByteBlank(*start) || IsByteBlank(m_p[-1]))
            return false;
        text = std::string_view(start, static_cast<size_t>(m_p - start));
        return Comma();
    }

    // A text in double quotes, the quotes filling the column: the text
    // between them.
    bool Quoted(std::string_view& text)
    {
        if (m_p == m_end || *m_p != '"')
            return false;
        const char* const start = ++m_p;
        while (m_p != m_end && *m_p != '"' && *m_p != ',')
            ++m_p;
        if (m_p == m_end || *m_p != '"')
            return false;
        text = std::string_view(start, static_cast<size_t>(m_p - start));
        ++m_p;
        return Comma();
    }

private:
    static bool IsByteBlank(char c) { return IsPlcFieldBlank(static_cast<unsigned char>(c)); }

    // One to `most` digits of the radix; the value is read as unsigned, and
    // `most` keeps it in range of the caller's type.
    bool Digits(int radix, int most, int& value)
    {
        unsigned magnitude;
        const char* const p = ReadPlcDigits(m_p, m_end, radix, magnitude);
        const auto count = p - m_p;
        if (count == 0 || count > most)
            return false;
        m_p = p;
        value = static_cast<int>(magnitude);
        return true;
    }

    bool Comma()
    {
        if (m_p == m_end || *m_p != ',')
            return false;
        ++m_p;
        return true;
    }

    const char* m_p;
    const char* m_end;
};

inline void AssignPlcKindName(std::string_view& name, std::string_view bytes) { name = bytes; }
inline void AssignPlcKindName(CKindName& name, std::string_view bytes) { name.AssignBytes(bytes); }

enum class PlainDeviceLine { Read, Refused, OtherForm };

// A line in the plain form, read straight into the entry: Refused when an
// address is refused (any form of the line refuses it alike), OtherForm
// when a column is not plain. The entry may be half written either way.
template <class Kind>
PlainDeviceLine ReadPlainDeviceKind(std::string_view line, bool withWordBase, int unitNumber, Kind& kind,
                                    DeviceLineMemo* memo)
{
    CPlainDeviceColumns in(line);
    int code, typeWord, notation, wordBase = 0, addressBytes, digits, flags;
    std::string_view name;
    if (!in.Number(16, code) || !in.Number(16, typeWord) || !in.Quoted(name) || !in.Number(10, notation))
        return PlainDeviceLine::OtherForm;
    // A notation that reads a bare number reads its digits as they are
    // met; other texts by the notation's grammar.
    const BYTE notationByte = static_cast<BYTE>(notation);
    const int radix = PlainNotationRadix(notationByte);
    DWORD* const addresses[] = {&kind.firstAddress, &kind.lastAddress};
    for (int i = 0; i < 2; ++i) {
        DWORD& address = *addresses[i];
        // Each radix spelt out: a constant one multiplies by shifts.
        const bool bare = radix == 10 ? in.BareAddress(10, address)
                          : radix == 16 ? in.BareAddress(16, address)
                          : radix == 8 && in.BareAddress(8, address);
        if (bare) {
            if (NotationAlignmentError(notationByte, address) != 0)
                return PlainDeviceLine::Refused;
            continue;
        }
        std::string_view text;
        if (!in.Text(text))
            return PlainDeviceLine::OtherForm;
        CAddressMemo* const textMemo = memo ? (i == 0 ? &memo->first : &memo->last) : nullptr;
        if (ParsePlcAddressBytes(text, notationByte, unitNumber, address, textMemo) != 0)
            return PlainDeviceLine::Refused;
    }
    if ((withWordBase && !in.Number(10, wordBase)) || !in.Number(10, addressBytes) || !in.Number(10, digits) ||
        !in.LastNumber(16, flags))
        return PlainDeviceLine::OtherForm;
    kind.code = static_cast<BYTE>(code);
    kind.dataType = static_cast<BYTE>(typeWord);
    kind.partnerCode = static_cast<BYTE>(typeWord >> 8);
    AssignPlcKindName(kind.name, name);
    kind.notation = notationByte;
    if constexpr (requires { kind.wordBase; })
        kind.wordBase = wordBase;
    kind.addressBytes = static_cast<BYTE>(addressBytes);
    kind.digits = static_cast<BYTE>(digits);
    kind.flags = static_cast<BYTE>(flags);
    return PlainDeviceLine::Read;
}

// A device line into a kind entry of either PLC information object (the
// editor's has no word base); false, the entry left to be dropped, when the
// line does not parse.
template <class Kind>
bool ReadPlcDeviceKind(std::string_view line, bool withWordBase, int unitNumber, Kind& kind,
                       DeviceLineMemo* memo = nullptr)
{
    const PlainDeviceLine plain = ReadPlainDeviceKind(line, withWordBase, unitNumber, kind, memo);
    if (plain != PlainDeviceLine::OtherForm)
        return plain == PlainDeviceLine::Read;
    PlcDeviceLine fields;
    if (!ParseSplitDeviceLine(line, withWordBase, unitNumber, fields, memo))
        return false;
    kind.code = fields.code;
    kind.dataType = fields.dataType;
    kind.partnerCode = fields.partnerCode;
    AssignPlcKindName(kind.name, fields.name);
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
