// The line grammar shared by every reader of a PLC information file:
//
//   file     = title-line* section*        the title section ends at the first marker
//   section  = marker line*                ends at the next marker or the end of the file
//   marker   = ";" text                    a line whose first character is ";";
//                                          its number is written between "<" and ">"
//   number   = the whole text (or field) in one radix, read as the C runtime's
//              signed long conversion reads it: leading blanks, a sign, "0x"
//              for radix 16; an empty text is 0
//
// An empty line reads as the end of the file (see ReadPlcFileLine). Each
// reader decides for itself whether a bad line refuses the file or is
// skipped.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "core/number_chars.h"
#include "plcinfo/plcfile/plc_file_stream.h"

// A marker line starts with ';'.
inline bool IsPlcFileMarker(std::wstring_view line) { return !line.empty() && line[0] == L';'; }
inline bool IsPlcFileMarker(std::string_view line) { return !line.empty() && line[0] == ';'; }

// The section number of a marker line: the text after the first "<" (the
// whole line without one), cut before the first ">" (empty without one),
// read as a decimal number. False when that text is not a number.
bool ParsePlcMarkerNumber(std::wstring_view line, int& number);
bool ParsePlcMarkerNumber(std::string_view line, int& number);

// Reads the whole text as a number of `radix` (0: the C runtime's automatic
// base; otherwise 2 to 36). A value beyond 32 bits saturates as a 32-bit
// long does. False when the text is not wholly such a number. The byte
// form reads each byte as the character of the same value.
bool ParsePlcNumber(std::wstring_view text, int radix, int& value);
bool ParsePlcNumber(std::string_view text, int radix, int& value);
inline bool ParsePlcHex(std::wstring_view text, int& value) { return ParsePlcNumber(text, 16, value); }
inline bool ParsePlcHex(std::string_view text, int& value) { return ParsePlcNumber(text, 16, value); }

// The text between the first and the second double quote; empty when the
// line holds fewer than two.
CString PlcQuotedText(std::wstring_view line);

// The comma-separated fields of a line, each trimmed at both ends, as views
// into the line: the first `room` go into `fields`. Returns how many fields
// the line has.
size_t SplitPlcFields(std::wstring_view line, std::wstring_view* fields, size_t room);
size_t SplitPlcFields(std::string_view line, std::string_view* fields, size_t room);

// DigitValue of a line byte, looked up rather than tested: device tables
// are mostly digits.
inline constexpr std::array<unsigned char, 256> PLC_BYTE_DIGITS = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<size_t>(c)] = static_cast<unsigned char>(DigitValue(static_cast<wchar_t>(c)));
    return table;
}();
inline int PlcByteDigit(char c) { return PLC_BYTE_DIGITS[static_cast<unsigned char>(c)]; }

// Reads the digits of `radix` from p up to the first other byte or end
// into value, which wraps past 32 bits (callers bound the count), and
// returns where it stopped.
inline const char* ReadPlcDigits(const char* p, const char* end, int radix, unsigned& value)
{
    value = 0;
    for (int digit; p != end && (digit = PlcByteDigit(*p)) < radix; ++p)
        value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
    return p;
}

// The blanks trimmed from both ends of a field.
inline bool IsPlcFieldBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// The code of a code-and-text line: the text before the first comma, not
// trimmed, as a hexadecimal number; a line without a comma has an empty code
// text, which reads as 0. False when the code text is not a number.
bool ParsePlcLineCode(std::wstring_view line, BYTE& code);

// Walks the sections of an open file. Every end of the file met on the way
// stores -5 in the error place through ReadPlcFileLine.
class CPlcSectionReader {
public:
    CPlcSectionReader(CPlcFileStream& file, int& error) : m_file(file), m_error(error) {}

    // The next line; empty at the end of the file. Valid until the next
    // read of this reader.
    const CString& Line()
    {
        ReadPlcFileLine(m_file, m_line, &m_error);
        return m_line;
    }

    // Reads on, skipping lines, up to and including the marker numbered
    // `number`. False at the end of the file or at a marker whose number is
    // malformed (both -5).
    bool FindMarker(int number);

    // Skips the rest of the current section. True when a marker ended it
    // (the marker is consumed), false at the end of the file.
    bool SkipSection();

    // The next line of the current section. False at its end, with
    // `endedByMarker` telling whether a marker (consumed) or the end of the
    // file ended it.
    bool NextLine(CString& line, bool& endedByMarker);
    // The same line as its bytes (see ReadPlcFileBytes). Inline: the
    // device-table loops take it once a line.
    bool NextBytes(std::string_view& line, bool& endedByMarker)
    {
        const bool read = ReadPlcFileBytes(m_file, line, &m_error);
        endedByMarker = read && IsPlcFileMarker(line);
        return read && !endedByMarker;
    }

    // Bytes left in the current section, for reserving room (see
    // CPlcFileStream::BytesBefore).
    size_t BytesLeft() const { return m_file.BytesBefore(';'); }

    // Reads the rest of the current section as one hexadecimal code a line,
    // appended to `codes`; with `firstField` only the text before a line's
    // first comma is the code. True at the marker that ends the section;
    // false at the end of the file or at a line that is no number (-5).
    bool ReadHexCodes(std::vector<BYTE>& codes, bool firstField = false);

    // Reads the rest of the current section as code-and-text lines (code
    // as ParsePlcLineCode, text between the first two double quotes). False
    // at a line whose code is no number (-5); otherwise true, with
    // `endedByMarker` telling whether a marker or the end of the file ended it.
    bool ReadCodeTexts(std::vector<BYTE>& codes, std::vector<CString>& texts, bool& endedByMarker);

    // A section of at most one meaningful line: its first line in `line`
    // (`present` false when the section is empty) and the rest skipped.
    // False at the end of the file.
    bool ReadSingleLine(CString& line, bool& present);

    // Section 13: a line of exactly two characters is a display model code;
    // the lines after the first model line that `matches` accepts, up to the
    // next model line, go to `onLine`, the others are skipped. Both are
    // given the line's bytes. True at the marker that ends the section,
    // false at the end of the file.
    template <class Matches, class OnLine>
    bool ReadModelBlock(Matches matches, OnLine onLine)
    {
        enum { Searching, InBlock, Done } state = Searching;
        std::string_view line;
        bool endedByMarker;
        while (NextBytes(line, endedByMarker)) {
            if (line.size() == 2) {
                if (state == Searching && matches(line))
                    state = InBlock;
                else if (state == InBlock)
                    state = Done;
            } else if (state == InBlock) {
                onLine(line);
            }
        }
        return endedByMarker;
    }

    // Marks the file as malformed (-5); returns false for the caller's return.
    bool Malformed()
    {
        m_error = -5;
        return false;
    }

private:
    CPlcFileStream& m_file;
    int& m_error;
    CString m_line;
};
