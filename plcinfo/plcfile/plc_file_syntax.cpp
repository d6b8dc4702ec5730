/*
 * Parses numbers, markers, fields and quoted text out of single lines, and walks a file section by
 * section on top of those parsers. The number, marker and field parsers are templates over the
 * character type, behind thin overloads for bytes and widened lines. The section reader keeps no
 * position of its own: it moves the file stream forward, and the marker that ends a section is
 * consumed with it, so the next read starts inside the following section. Callers therefore take
 * sections in file order.
 */
#include "plcinfo/plcfile/plc_file_syntax.h"

#include <cstdint>
#include <string_view>

namespace {

// The character a line unit stands for: a byte is the character of the
// same value, so bytes and widened lines parse alike.
wchar_t CharOf(wchar_t c) { return c; }
// Going through unsigned char keeps bytes from 0x80 up from being sign-extended where char is
// signed.
wchar_t CharOf(char c) { return static_cast<wchar_t>(static_cast<unsigned char>(c)); }

int Digit(wchar_t c) { return DigitValue(c); }
int Digit(char c) { return PlcByteDigit(c); }

template <class Char>
bool IsFieldBlank(Char unit)
{
    return IsPlcFieldBlank(CharOf(unit));
}

template <class Char>
std::basic_string_view<Char> Trimmed(std::basic_string_view<Char> text)
{
    while (!text.empty() && IsFieldBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsFieldBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Most numbers of a file are a few plain digits (a model code list holds
// hundreds of two-digit codes): those are read without the blank, sign
// and prefix handling, which would give them the same value. Seven digits
// of any radix up to 16 stay below 2^31. Lines widened from the file's
// bytes take the whole way.
bool ParsePlainDigits(std::string_view text, int radix, int& value)
{
    if (text.empty() || text.size() > 7 || radix < 2 || radix > 16)
        return false;
    unsigned digits;
    // Stopping short of the end means a blank, sign, prefix or bad character; value is still
    // untouched and ParseNumber starts over.
    if (ReadPlcDigits(text.data(), text.data() + text.size(), radix, digits) != text.data() + text.size())
        return false;
    value = static_cast<int>(digits);
    return true;
}

bool ParsePlainDigits(std::wstring_view, int, int&) { return false; }

template <class Char>
bool ParseNumber(std::basic_string_view<Char> text, int radix, int& value)
{
    if (ParsePlainDigits(text, radix, value))
        return true;
    // Set before any check, so a refused text leaves 0 behind.
    value = 0;
    if (radix != 0 && (radix < 2 || radix > 36))
        return false;
    if (text.empty())
        return true;
    auto at = [&](size_t i) { return CharOf(text[i]); };
    size_t p = 0;
    while (p < text.size() && IsNumberBlank(at(p)))
        ++p;
    bool negative = false;
    if (p < text.size() && (at(p) == L'+' || at(p) == L'-'))
        negative = at(p++) == L'-';
    // The prefix counts only with a hexadecimal digit after it: a bare "0x" reads as the digit 0
    // followed by a stray x and is refused.
    auto hexPrefix = [&] {
        return p + 2 < text.size() && at(p) == L'0' && (at(p + 1) == L'x' || at(p + 1) == L'X') &&
               Digit(text[p + 2]) < 16;
    };
    // The leading 0 of an octal number is not skipped but read as its first digit, so "0" alone is
    // still a number and "010" gives 8.
    if (radix == 0)
        radix = hexPrefix() ? 16 : (p < text.size() && at(p) == L'0') ? 8 : 10;
    if (radix == 16 && hexPrefix())
        p += 2;
    size_t first = p;
    std::uint64_t magnitude = 0;
    for (int digit; p < text.size() && (digit = Digit(text[p])) < radix; ++p) {
        magnitude = magnitude * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
        // Clamping to one past the negative limit keeps the next multiplication within 64 bits,
        // and further digits can only bring it back here, so an overflow is never forgotten.
        if (magnitude > 0x80000000u)
            magnitude = 0x80000001u;
    }
    // Refuses a text without digits, such as "+", and anything left after them, even a trailing
    // blank.
    if (p == first || p != text.size())
        return false;
    // The magnitude 0x80000000 has no positive int to negate, hence the direct INT32_MIN.
    // Hexadecimal "FFFFFFFF" saturates to INT32_MAX; it does not become -1.
    if (negative)
        value = magnitude >= 0x80000000u ? INT32_MIN : -static_cast<int>(magnitude);
    else
        value = magnitude > 0x7FFFFFFFu ? INT32_MAX : static_cast<int>(magnitude);
    return true;
}

template <class Char>
bool ParseMarkerNumber(std::basic_string_view<Char> line, int& number)
{
    using View = std::basic_string_view<Char>;
    // The ">" is looked for only after the "<". ";<13>" gives 13, while a marker without ">"
    // leaves an empty text and so succeeds with 0.
    const size_t open = line.find(Char('<'));
    const View rest = open == View::npos ? line : line.substr(open + 1);
    const size_t close = rest.find(Char('>'));
    return ParseNumber(close == View::npos ? View() : rest.substr(0, close), 10, number);
}

template <class Char>
size_t SplitFields(std::basic_string_view<Char> line, std::basic_string_view<Char>* fields, size_t room)
{
    // One pass over the line: fields are short, so a search call per
    // field would cost more than it saves.
    const Char* p = line.data();
    const Char* const end = p + line.size();
    size_t count = 0;
    for (;;) {
        const Char* const start = p;
        while (p != end && *p != Char(','))
            ++p;
        // Fields past the room are counted but not stored, so a caller must bound its loop by both
        // the count and its array size.
        if (count < room)
            fields[count] = Trimmed(std::basic_string_view<Char>(start, static_cast<size_t>(p - start)));
        ++count;
        if (p == end)
            return count;
        // After a trailing comma the loop runs once more on nothing: "1,2," has three fields, the
        // last empty, and an empty line has one.
        ++p;
    }
}

}  // namespace

bool ParsePlcMarkerNumber(std::wstring_view line, int& number)
{
    return ParseMarkerNumber(line, number);
}

bool ParsePlcMarkerNumber(std::string_view line, int& number)
{
    return ParseMarkerNumber(line, number);
}

bool ParsePlcNumber(std::wstring_view text, int radix, int& value)
{
    return ParseNumber(text, radix, value);
}

bool ParsePlcNumber(std::string_view text, int radix, int& value)
{
    return ParseNumber(text, radix, value);
}

CString PlcQuotedText(std::wstring_view line)
{
    const size_t first = line.find(L'"');
    if (first == std::wstring_view::npos)
        return CString();
    const size_t second = line.find(L'"', first + 1);
    if (second == std::wstring_view::npos)
        return CString();
    return CString(std::wstring(line.substr(first + 1, second - first - 1)));
}

size_t SplitPlcFields(std::wstring_view line, std::wstring_view* fields, size_t room)
{
    return SplitFields(line, fields, room);
}

size_t SplitPlcFields(std::string_view line, std::string_view* fields, size_t room)
{
    return SplitFields(line, fields, room);
}

bool ParsePlcLineCode(std::wstring_view line, BYTE& code)
{
    const size_t comma = line.find(L',');
    const std::wstring_view text = comma == std::wstring_view::npos ? std::wstring_view() : line.substr(0, comma);
    int value;
    if (!ParsePlcHex(text, value))
        return false;
    // Only the low byte is kept: "1A2" gives 0xA2.
    code = static_cast<BYTE>(value);
    return true;
}

bool CPlcSectionReader::FindMarker(int number)
{
    // Skipped lines are looked at as bytes: only their first byte matters.
    std::string_view line;
    while (ReadPlcFileBytes(m_file, line, &m_error)) {
        if (!IsPlcFileMarker(line))
            continue;
        int found;
        // A malformed number stops the search at whichever marker has it, not just at the wanted
        // one.
        if (!ParsePlcMarkerNumber(line, found))
            return Malformed();
        if (found == number)
            return true;
    }
    return false;
}

bool CPlcSectionReader::SkipSection()
{
    std::string_view line;
    while (ReadPlcFileBytes(m_file, line, &m_error))
        if (IsPlcFileMarker(line))
            return true;
    return false;
}

bool CPlcSectionReader::NextLine(CString& line, bool& endedByMarker)
{
    const bool read = ReadPlcFileLine(m_file, line, &m_error);
    endedByMarker = read && IsPlcFileMarker(line);
    return read && !endedByMarker;
}

bool CPlcSectionReader::ReadHexCodes(std::vector<BYTE>& codes, bool firstField)
{
    std::string_view line;
    bool endedByMarker;
    while (NextBytes(line, endedByMarker)) {
        int code;
        // Without a comma find returns npos, and substr then takes the whole line. Codes read
        // before a bad line stay in the vector.
        if (!ParsePlcHex(firstField ? line.substr(0, line.find(',')) : line, code))
            return Malformed();
        codes.push_back(static_cast<BYTE>(code));
    }
    return endedByMarker;
}

bool CPlcSectionReader::ReadCodeTexts(std::vector<BYTE>& codes, std::vector<CString>& texts, bool& endedByMarker)
{
    CString line;
    while (NextLine(line, endedByMarker)) {
        BYTE code;
        // Parsed before either push, so codes and texts grow in step and share their indexes.
        if (!ParsePlcLineCode(line, code))
            return Malformed();
        codes.push_back(code);
        texts.push_back(PlcQuotedText(line));
    }
    return true;
}

bool CPlcSectionReader::ReadSingleLine(CString& line, bool& present)
{
    line = Line();
    if (line.empty())
        return false;
    present = !IsPlcFileMarker(line);
    // When the first line is already the marker, the section is over; skipping here would swallow
    // the whole next one.
    return !present || SkipSection();
}
