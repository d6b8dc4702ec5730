/*
 * Reads a device line by splitting it into columns first, the route for lines whose columns are
 * not in the plain form that the inline templates take. ReadColumns converts the numbers and finds
 * the name but leaves both addresses as text, since they can be read only once the notation is
 * known. ParseSplitDeviceLine then sends them through ParsePlcAddressBytes and narrows the numbers
 * to bytes.
 */
#include "plcinfo/plcfile/plc_device_line.h"

#include <iterator>

#include "plcinfo/devices/address_notation.h"
#include "plcinfo/plcfile/plc_file_syntax.h"

namespace {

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

bool ReadColumns(std::string_view line, bool withWordBase, Columns& c)
{
    std::string_view fields[10];
    const size_t columns = withWordBase ? 10 : 9;
    if (SplitPlcFields(line, fields, std::size(fields)) < columns)
        return false;
    for (size_t i = 0; i < columns; ++i)
        if (fields[i].empty())
            return false;
    // The word base shifts the last three columns by one: they are fields 6 to 8 without it and 7
    // to 9 with it.
    const size_t next = withWordBase ? 7 : 6;
    if (!ParsePlcHex(fields[0], c.code) || !ParsePlcHex(fields[1], c.typeWord) ||
        !ParsePlcNumber(fields[3], 10, c.notation) || (withWordBase && !ParsePlcNumber(fields[6], 10, c.wordBase)) ||
        !ParsePlcNumber(fields[next], 10, c.addressBytes) || !ParsePlcNumber(fields[next + 1], 10, c.digits) ||
        !ParsePlcHex(fields[next + 2], c.flags))
        return false;
    // A missing opening quote leaves `closing` at npos too, so one test refuses both cases. For
    // "D" in quotes the quotes are at 0 and 2, and the name is the one byte between them.
    const size_t quote = fields[2].find('"');
    const size_t closing = quote == std::string_view::npos ? quote : fields[2].find('"', quote + 1);
    if (closing == std::string_view::npos)
        return false;
    c.name = fields[2].substr(quote + 1, closing - quote - 1);
    c.firstText = fields[4];
    c.lastText = fields[5];
    return true;
}

}  // namespace

int ParsePlcAddressBytes(std::string_view text, int notation, int unitNumber, DWORD& address, CAddressMemo* memo)
{
    if (memo && memo->Find(text, notation, address))
        return 0;
    BYTE bit;
    const int result = ParseNotationAddress(text, notation, unitNumber, address, bit);
    // Only accepted texts are kept, so a memo hit can answer 0 without the grammar.
    if (memo && result == 0)
        memo->Keep(text, notation, address);
    return result;
}

bool ParseSplitDeviceLine(std::string_view line, bool withWordBase, int unitNumber, PlcDeviceLine& out,
                          DeviceLineMemo* memo)
{
    Columns c;
    if (!ReadColumns(line, withWordBase, c))
        return false;
    // Narrowed before the addresses are read, as the plain form does, so both routes choose the
    // same grammar.
    out.notation = static_cast<BYTE>(c.notation);
    if (ParsePlcAddressBytes(c.firstText, out.notation, unitNumber, out.firstAddress, memo ? &memo->first : nullptr) != 0 ||
        ParsePlcAddressBytes(c.lastText, out.notation, unitNumber, out.lastAddress, memo ? &memo->last : nullptr) != 0)
        return false;
    out.code = static_cast<BYTE>(c.code);
    // A type word of 0x1234 gives partner code 0x12 and data type 0x34.
    out.partnerCode = static_cast<BYTE>(c.typeWord >> 8);
    out.dataType = static_cast<BYTE>(c.typeWord);
    out.name = c.name;
    out.wordBase = c.wordBase;
    out.addressBytes = static_cast<BYTE>(c.addressBytes);
    out.digits = static_cast<BYTE>(c.digits);
    out.flags = static_cast<BYTE>(c.flags);
    return true;
}

bool ParsePlcDeviceLine(std::string_view line, bool withWordBase, int unitNumber, PlcDeviceLine& out,
                        DeviceLineMemo* memo)
{
    return ReadPlcDeviceKind(line, withWordBase, unitNumber, out, memo);
}
