#include "plcinfo/plcfile/plc_file_syntax.h"

#include "shell/number_chars.h"

#include <cstdint>

bool IsPlcFileMarker(const CString& line)
{
    return !line.empty() && line[0] == L';';
}

bool ParsePlcMarkerNumber(const CString& line, int& number)
{
    size_t open = line.find(L'<');
    std::wstring rest = open == std::wstring::npos ? std::wstring(line) : line.substr(open + 1);
    size_t close = rest.find(L'>');
    std::wstring digits = close == std::wstring::npos ? std::wstring() : rest.substr(0, close);
    return ParsePlcNumber(digits, 10, number);
}

bool ParsePlcNumber(const std::wstring& text, int radix, int& value)
{
    value = 0;
    if (radix != 0 && (radix < 2 || radix > 36))
        return false;
    if (text.empty())
        return true;
    size_t p = 0;
    while (p < text.size() && IsNumberBlank(text[p]))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == L'+' || text[p] == L'-'))
        negative = text[p++] == L'-';
    auto hexPrefix = [&] {
        return p + 2 < text.size() && text[p] == L'0' && (text[p + 1] == L'x' || text[p + 1] == L'X') &&
               DigitValue(text[p + 2]) < 16;
    };
    if (radix == 0)
        radix = hexPrefix() ? 16 : (p < text.size() && text[p] == L'0') ? 8 : 10;
    if (radix == 16 && hexPrefix())
        p += 2;
    size_t first = p;
    std::uint64_t magnitude = 0;
    for (; p < text.size() && DigitValue(text[p]) < radix; ++p) {
        magnitude = magnitude * static_cast<unsigned>(radix) + static_cast<unsigned>(DigitValue(text[p]));
        if (magnitude > 0x80000000u)
            magnitude = 0x80000001u;
    }
    if (p == first || p != text.size())
        return false;
    if (negative)
        value = magnitude >= 0x80000000u ? INT32_MIN : -static_cast<int>(magnitude);
    else
        value = magnitude > 0x7FFFFFFFu ? INT32_MAX : static_cast<int>(magnitude);
    return true;
}

CString PlcTextBeforeComma(const CString& line)
{
    size_t comma = line.find(L',');
    return comma == std::wstring::npos ? line : CString(line.substr(0, comma));
}

CString PlcQuotedText(const CString& line)
{
    size_t first = line.find(L'"');
    if (first == std::wstring::npos)
        return CString();
    size_t second = line.find(L'"', first + 1);
    if (second == std::wstring::npos)
        return CString();
    return CString(line.substr(first + 1, second - first - 1));
}

std::vector<CString> SplitPlcFields(const CString& line)
{
    std::vector<CString> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = line.find(L',', start);
        CString field(line.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        fields.push_back(field.Trim());
        if (comma == std::wstring::npos)
            return fields;
        start = comma + 1;
    }
}

bool ParsePlcLineCode(const CString& line, BYTE& code)
{
    size_t comma = line.find(L',');
    std::wstring text = comma == std::wstring::npos ? std::wstring() : line.substr(0, comma);
    int value;
    if (!ParsePlcHex(text, value))
        return false;
    code = static_cast<BYTE>(value);
    return true;
}

bool PlcSectionReader::FindMarker(int number)
{
    for (;;) {
        CString line = Line();
        if (line.empty())
            return false;
        if (!IsPlcFileMarker(line))
            continue;
        int found;
        if (!ParsePlcMarkerNumber(line, found))
            return Malformed();
        if (found == number)
            return true;
    }
}

bool PlcSectionReader::SkipSection()
{
    for (;;) {
        CString line = Line();
        if (line.empty())
            return false;
        if (IsPlcFileMarker(line))
            return true;
    }
}

bool PlcSectionReader::NextLine(CString& line, bool& endedByMarker)
{
    line = Line();
    endedByMarker = IsPlcFileMarker(line);
    return !line.empty() && !endedByMarker;
}

bool PlcSectionReader::ReadHexCodes(std::vector<BYTE>& codes, bool firstField)
{
    CString line;
    bool endedByMarker;
    while (NextLine(line, endedByMarker)) {
        int code;
        if (!ParsePlcHex(firstField ? PlcTextBeforeComma(line) : line, code))
            return Malformed();
        codes.push_back(static_cast<BYTE>(code));
    }
    return endedByMarker;
}

bool PlcSectionReader::ReadCodeTexts(std::vector<BYTE>& codes, std::vector<CString>& texts, bool& endedByMarker)
{
    CString line;
    while (NextLine(line, endedByMarker)) {
        BYTE code;
        if (!ParsePlcLineCode(line, code))
            return Malformed();
        codes.push_back(code);
        texts.push_back(PlcQuotedText(line));
    }
    return true;
}

bool PlcSectionReader::ReadSingleLine(CString& line, bool& present)
{
    line = Line();
    if (line.empty())
        return false;
    present = !IsPlcFileMarker(line);
    return !present || SkipSection();
}
