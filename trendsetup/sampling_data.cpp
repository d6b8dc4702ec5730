#include "trendsetup/sampling_data.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/resstring.h"
#include "platform/codepage/codepage.h"
#include "platform/replacing_file.h"
#include "trendsetup/resource.h"

namespace {

// Heading texts of the two CSV heading sets: the line-1 text and the
// channel-name format (one integer, the channel index from 0).
constexpr UINT CSV_HEADING[2] = {IDS_CSV_HEADING_0, IDS_CSV_HEADING_1};
constexpr UINT CSV_CHANNEL_NAME[2] = {IDS_CSV_CHANNEL_0, IDS_CSV_CHANNEL_1};

// The CSV file is in this code page whatever the UI language.
constexpr UINT CSV_CODE_PAGE = 932;

// Room one value text takes at most with its separator: "-2147483648" and
// a comma.
constexpr size_t MAX_VALUE_CHARS = 12;

// The CSV lines are written in pieces of about this size.
constexpr size_t CSV_PIECE_BYTES = 1024 * 1024;

bool IsDecimalType(BYTE dataType)
{
    return dataType == 1 || dataType == 0x81;
}

// Whether every digit of the BCD value is 0-9: a digit is above 9 when its
// top bit and one of the two below are set.
bool HoldsOnlyBcdDigits(DWORD bcd)
{
    return ((bcd & 0x88888888u) >> 3 & ((bcd & 0x44444444u) >> 2 | (bcd & 0x22222222u) >> 1)) == 0;
}

// A word of BCD digits whose digits may be out of range (the display stores
// what the PLC had): a digit above 9 becomes 0 and carries 1 into the next
// digit; `carry` comes in from the word below and goes out of the top digit.
WORD NormaliseBcdWord(WORD word, bool& carry)
{
    if (!carry && HoldsOnlyBcdDigits(word))
        return word;
    WORD result = 0;
    for (int shift = 0; shift < 16; shift += 4) {
        unsigned digit = ((word >> shift) & 0xF) + (carry ? 1 : 0);
        carry = digit > 9;
        if (carry)
            digit = 0;
        result = static_cast<WORD>(result | (digit << shift));
    }
    return result;
}

// Writes the decimal digits of value so that they end just before `end`;
// returns `end`.
char* PutDecimalDigitsBefore(char* end, DWORD value)
{
    char* p = end;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

int DecimalDigitCount(DWORD value)
{
    int count = 1;
    for (; value >= 10; value /= 10)
        ++count;
    return count;
}

// The text of every BCD word: its four digits in ASCII, the most significant
// first in memory; 0 (no text is) for a word with a digit above 9. A CSV
// file turns up to a million words into text, and a look-up of each half
// of a value is the cheapest way there (the table takes 256 KiB, built on
// first use in well under a millisecond).
const std::uint32_t* BcdWordTexts()
{
    static const std::unique_ptr<std::uint32_t[]> texts = [] {
        auto table = std::make_unique<std::uint32_t[]>(0x10000);
        for (std::uint32_t word = 0; word < 0x10000; ++word) {
            std::uint32_t text = 0;
            bool digits = true;
            for (int i = 0; i < 4; ++i) {
                const std::uint32_t digit = word >> (12 - 4 * i) & 0xF;
                digits = digits && digit <= 9;
                text |= ('0' + digit) << (8 * i);
            }
            table[word] = digits ? text : 0;
        }
        return table;
    }();
    return texts.get();
}

// Writes the digits of the BCD value (its low word alone unless twoWords)
// as ASCII with leading zeros dropped and returns the end, or returns
// nullptr for a digit above 9. All eight bytes are stored at once, so out
// needs room for eight whatever the count.
inline char* PutBcdDigits(char* out, const std::uint32_t* texts, bool twoWords, DWORD value)
{
    static_assert(std::endian::native == std::endian::little, "the digits are stored as one little-endian word");
    const std::uint32_t low = texts[value & 0xFFFF];
    const std::uint32_t high = twoWords ? texts[value >> 16] : 0x30303030u;
    if (low == 0 || high == 0)
        return nullptr;
    const DWORD bcd = twoWords ? value : value & 0xFFFF;
    const int count = (35 - std::countl_zero(bcd | 1)) / 4;
    // The high word's digits first in memory, the leading zeros shifted out.
    const std::uint64_t text = (static_cast<std::uint64_t>(low) << 32 | high) >> (8 * (8 - count));
    std::memcpy(out, &text, sizeof text);
    return out + count;
}

char* PutDecimalText(char* out, DWORD value)
{
    const bool negative = static_cast<int>(value) < 0;
    const DWORD magnitude = negative ? 0u - value : value;
    if (negative)
        *out++ = '-';
    return PutDecimalDigitsBefore(out + DecimalDigitCount(magnitude), magnitude);
}

// The BCD text of a value with a digit above 9.
char* PutNormalisedBcdText(char* out, const std::uint32_t* texts, bool twoWords, DWORD value)
{
    bool carry = false;
    DWORD bcd = NormaliseBcdWord(static_cast<WORD>(value & 0xFFFF), carry);
    if (twoWords)
        bcd |= static_cast<DWORD>(NormaliseBcdWord(static_cast<WORD>(value >> 16), carry)) << 16;
    return PutBcdDigits(out, texts, twoWords, bcd);
}

// Values the display stored from a proper BCD word need no normalising.
inline char* PutBcdText(char* out, const std::uint32_t* texts, bool twoWords, DWORD value)
{
    char* const end = PutBcdDigits(out, texts, twoWords, value);
    return end ? end : PutNormalisedBcdText(out, texts, twoWords, value);
}

// Writes the value text at `out`, which has room for MAX_VALUE_CHARS, and
// returns its end. The texts are plain ASCII, the same bytes in the CSV's
// code page as in any other, so they are written straight as bytes.
char* PutSampleValueText(char* out, BYTE dataType, DWORD value)
{
    return IsDecimalType(dataType) ? PutDecimalText(out, value)
                                   : PutBcdText(out, BcdWordTexts(), dataType != 0, value);
}

// Writes `lines` CSV lines of the channels' values at `out`, which has room
// for MAX_VALUE_CHARS a channel and line, and returns the end; line n holds
// record recordOf(n).
template <class RecordOf, class PutValue>
char* PutLines(char* out, const DWORD* const* columns, int channels, int lines, RecordOf recordOf, PutValue putValue)
{
    for (int line = 0; line < lines; ++line) {
        const int record = recordOf(line);
        for (int i = 0; i < channels; ++i) {
            out = putValue(out, columns[i][record]);
            *out++ = ',';
        }
        out[-1] = '\n';
    }
    return out;
}

template <class RecordOf>
char* PutCsvLines(char* out, const CSamplingData& data, int lines, RecordOf recordOf)
{
    // Held in locals: the text bytes written through `out` could otherwise
    // alias the object, and each value would load them afresh.
    const int channels = data.channelCount;
    if (channels == 0)
        return out;
    const DWORD* columns[256];
    for (int i = 0; i < channels; ++i)
        columns[i] = data.channelValues[static_cast<size_t>(i)].data();
    // Every value has the buffer's type: the loop is chosen once for it.
    if (IsDecimalType(data.dataType))
        return PutLines(out, columns, channels, lines, recordOf, PutDecimalText);
    const std::uint32_t* const texts = BcdWordTexts();
    if (data.dataType == 0)
        return PutLines(out, columns, channels, lines, recordOf,
                        [texts](char* text, DWORD value) { return PutBcdText(text, texts, false, value); });
    return PutLines(out, columns, channels, lines, recordOf,
                    [texts](char* text, DWORD value) { return PutBcdText(text, texts, true, value); });
}

}  // namespace

CSamplingData::CSamplingData(BYTE type, BYTE count)
    : dataType(type), channelCount(count), channelValues(count)
{
}

int CSamplingData::ValueWidth() const
{
    return dataType == 0 || dataType == 1 ? 1 : 2;
}

void CSamplingData::AppendRecord(const WORD* record)
{
    if (channelValues.size() != channelCount)
        channelValues.resize(channelCount);
    const int width = ValueWidth();
    for (int i = 0; i < channelCount; ++i, record += width) {
        DWORD value = record[0];
        if (width == 2)
            value |= static_cast<DWORD>(record[1]) << 16;
        channelValues[i].push_back(value);
    }
}

int CSamplingData::RecordCount() const
{
    return channelValues.empty() ? 0 : static_cast<int>(channelValues[0].size());
}

int CSamplingData::RecordAtRow(int row) const
{
    const int count = RecordCount();
    if (count == 0 || newestIndex == count - 1)
        return row;
    return static_cast<int>((newestIndex + 1 + row) % count);
}

CString SampleValueText(BYTE dataType, DWORD value)
{
    char text[MAX_VALUE_CHARS];
    return CString(std::wstring(text, PutSampleValueText(text, dataType, value)));
}

CString CSamplingData::ValueText(int channel, int record) const
{
    return SampleValueText(dataType, channelValues[channel][record]);
}

CString CSamplingData::CsvRow(int record) const
{
    std::string row(channelCount * MAX_VALUE_CHARS, '\0');
    row.resize(static_cast<size_t>(PutCsvLines(row.data(), *this, 1, [record](int) { return record; }) - row.data()));
    return CString(std::wstring(row.begin(), row.end()));
}

int CSamplingData::WriteCsvFile(const CString& path, int csvOption) const
{
    const int set = csvOption == 1 ? 1 : 0;
    std::wstring heading;
    LoadResourceString(CSV_HEADING[set], heading);
    CString names;
    std::wstring nameFormat;
    LoadResourceString(CSV_CHANNEL_NAME[set], nameFormat);
    for (int i = 0; i < channelCount; ++i) {
        CString name;
        name.Format(nameFormat.c_str(), i);
        names += name;
        names += i + 1 < channelCount ? L"," : L"\n";
    }
    if (channelCount == 0)
        names += L"\n";

    // Only the heading and the channel names need converting; the value
    // texts are written straight as bytes.
    const std::string headingBytes = EncodeCodePage(CSV_CODE_PAGE, heading + L"\n" + names);
    CReplacingFile file;
    if (!file.Open(path) || !file.Write(headingBytes.data(), headingBytes.size()))
        return 0;
    // The lines go out in pieces through one buffer small enough to stay in
    // the cache, from which the system then copies each piece.
    const int count = RecordCount();
    const size_t lineRoom = static_cast<size_t>(channelCount) * MAX_VALUE_CHARS;
    const int linesPerPiece = static_cast<int>(CSV_PIECE_BYTES / std::max<size_t>(lineRoom, 1));
    const std::unique_ptr<char[]> piece(new (std::nothrow) char[static_cast<size_t>(linesPerPiece) * lineRoom]);
    if (!piece)
        return 0;
    // Oldest first: RecordAtRow without a division a line.
    const int oldest = RecordAtRow(0);
    for (int first = 0; first < count; first += linesPerPiece) {
        const int lines = std::min(linesPerPiece, count - first);
        const char* const end = PutCsvLines(piece.get(), *this, lines, [oldest, first, count](int line) {
            const int record = oldest + first + line;
            return record < count ? record : record - count;
        });
        if (!file.Write(piece.get(), static_cast<size_t>(end - piece.get())))
            return 0;
    }
    return file.Commit() ? 1 : 0;
}
