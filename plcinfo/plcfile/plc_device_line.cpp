#include "plcinfo/plcfile/plc_device_line.h"

#include <iterator>

#include "plcinfo/devices/address_notation.h"
#include "plcinfo/plcfile/plc_file_syntax.h"

namespace {

// Reads the columns of a line one after the other in their plain form:
// nothing around a column, a number in digits alone (at most seven, so it
// never saturates). Each step reads a column and the comma after it, and is
// false for any other form; the caller then reads the line by
// SplitPlcFields and the number rules, which give a plain column the same
// value.
class CPlainColumns {
public:
    explicit CPlainColumns(std::string_view line) : m_p(line.data()), m_end(line.data() + line.size()) {}

    bool Number(int radix, int& value) { return Digits(radix, value) && Comma(); }
    // The last column read: the end of the line may stand for its comma.
    bool LastNumber(int radix, int& value) { return Digits(radix, value) && (m_p == m_end || Comma()); }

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

    bool Digits(int radix, int& value)
    {
        const char* p = m_p;
        unsigned magnitude = 0;
        for (int digit; p != m_end && (digit = PlcByteDigit(*p)) < radix; ++p)
            magnitude = magnitude * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
        const auto count = p - m_p;
        if (count == 0 || count > 7)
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

// The columns before the address texts are read.
struct Columns {
    int code = 0;
    int typeWord = 0;
    std::string_view name;
    int notation = 0;
    std::string_view firstText;
    std::string_view lastText;
    int wordBase = 0;
    int addressBytes = 0;
    int digits = 0;
    int flags = 0;
};

// The form the files are written in: read in one pass, without splitting
// the line first. False for any other form, which ReadColumns then reads.
bool ReadPlainColumns(std::string_view line, bool withWordBase, Columns& c)
{
    CPlainColumns in(line);
    return in.Number(16, c.code) && in.Number(16, c.typeWord) && in.Quoted(c.name) && in.Number(10, c.notation) &&
           in.Text(c.firstText) && in.Text(c.lastText) && (!withWordBase || in.Number(10, c.wordBase)) &&
           in.Number(10, c.addressBytes) && in.Number(10, c.digits) && in.LastNumber(16, c.flags);
}

bool ReadColumns(std::string_view line, bool withWordBase, Columns& c)
{
    std::string_view fields[10];
    const size_t columns = withWordBase ? 10 : 9;
    if (SplitPlcFields(line, fields, std::size(fields)) < columns)
        return false;
    for (size_t i = 0; i < columns; ++i)
        if (fields[i].empty())
            return false;
    const size_t next = withWordBase ? 7 : 6;
    if (!ParsePlcHex(fields[0], c.code) || !ParsePlcHex(fields[1], c.typeWord) ||
        !ParsePlcNumber(fields[3], 10, c.notation) || (withWordBase && !ParsePlcNumber(fields[6], 10, c.wordBase)) ||
        !ParsePlcNumber(fields[next], 10, c.addressBytes) || !ParsePlcNumber(fields[next + 1], 10, c.digits) ||
        !ParsePlcHex(fields[next + 2], c.flags))
        return false;
    const size_t quote = fields[2].find('"');
    const size_t closing = quote == std::string_view::npos ? quote : fields[2].find('"', quote + 1);
    if (closing == std::string_view::npos)
        return false;
    c.name = fields[2].substr(quote + 1, closing - quote - 1);
    c.firstText = fields[4];
    c.lastText = fields[5];
    return true;
}

// An address text, its bytes widened as a line's are. Address texts are
// short; a longer one is widened on the heap.
int ParseAddressText(std::string_view text, int notation, int unitNumber, DWORD& address)
{
    BYTE bit;
    wchar_t wide[32];
    if (text.size() > std::size(wide)) {
        std::wstring longText;
        WidenPlcBytes(text, longText);
        return ParseNotationAddress(longText, notation, unitNumber, address, bit);
    }
    for (size_t i = 0; i < text.size(); ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return ParseNotationAddress(std::wstring_view(wide, text.size()), notation, unitNumber, address, bit);
}

int ParseAddressBytes(std::string_view text, int notation, int unitNumber, DWORD& address, CAddressMemo* memo)
{
    if (memo && memo->Find(text, notation, address))
        return 0;
    const int result = ParseAddressText(text, notation, unitNumber, address);
    if (memo && result == 0)
        memo->Keep(text, notation, address);
    return result;
}

}  // namespace

bool ParsePlcDeviceLine(std::string_view line, bool withWordBase, int unitNumber, PlcDeviceLine& out,
                        DeviceLineMemo* memo)
{
    Columns c;
    if (!ReadPlainColumns(line, withWordBase, c) && !ReadColumns(line, withWordBase, c))
        return false;
    out.notation = static_cast<BYTE>(c.notation);
    if (ParseAddressBytes(c.firstText, out.notation, unitNumber, out.firstAddress, memo ? &memo->first : nullptr) != 0 ||
        ParseAddressBytes(c.lastText, out.notation, unitNumber, out.lastAddress, memo ? &memo->last : nullptr) != 0)
        return false;
    out.code = static_cast<BYTE>(c.code);
    out.partnerCode = static_cast<BYTE>(c.typeWord >> 8);
    out.dataType = static_cast<BYTE>(c.typeWord);
    out.name = c.name;
    out.wordBase = c.wordBase;
    out.addressBytes = static_cast<BYTE>(c.addressBytes);
    out.digits = static_cast<BYTE>(c.digits);
    out.flags = static_cast<BYTE>(c.flags);
    return true;
}
