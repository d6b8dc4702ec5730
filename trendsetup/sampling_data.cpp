#include "trendsetup/sampling_data.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A BCD value's text is made in a slot of two words: its eight digits in
// ASCII, the most significant first in memory, then a comma. One 16-byte
// copy from the first digit shown puts the text and its comma in place
// whatever the length; the 7 bytes after the comma are left for the next
// text to overwrite. The copy reads as far past the slot, so a slot is
// always followed by another.
struct CDigitSlot {
    std::uint64_t digits;
    std::uint64_t comma = ',';
};

// Room past a value's comma that its 16-byte copy may overwrite.
constexpr size_t SLOT_OVERRUN = sizeof(CDigitSlot) - 9;

constexpr std::uint64_t ASCII_ZEROS = 0x3030303030303030u;

// The eight BCD digits of a value in ASCII, the most significant first in
// memory; a digit above 9 comes out as one of ":;<=>?".
inline std::uint64_t DigitText(DWORD value)
{
    static_assert(std::endian::native == std::endian::little, "the digits are stored as one little-endian word");
    std::uint64_t x = ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) | (value >> 24);
    x = (x | x << 16) & 0x0000FFFF0000FFFFu;
    x = (x | x << 8) & 0x00FF00FF00FF00FFu;
    // Each 16-bit lane holds one byte of the value: its high digit goes first.
    return (x >> 4 & 0x000F000F000F000Fu) | (x & 0x000F000F000F000Fu) << 8 | ASCII_ZEROS;
}

// Adding 0x76 to a digit sets its top bit exactly when it is above 9; no
// byte carries into the next, for none is above 15.
inline bool HasDigitAboveNine(std::uint64_t text)
{
    return (((text & 0x0F0F0F0F0F0F0F0Fu) + 0x7676767676767676u) & 0x8080808080808080u) != 0;
}

// Writes the slot's text, all digits 0-9, with leading zeros dropped and a
// comma after it, and returns the end past the comma; out needs room for
// SLOT_OVERRUN more.
inline char* PutSlotText(char* out, const CDigitSlot* slot)
{
    // Every digit but the last loses its '0' bits, so the word is never 0
    // and its lowest set bit falls in the first digit shown.
    const unsigned zeros = static_cast<unsigned>(std::countr_zero(slot->digits ^ (ASCII_ZEROS >> 8))) / 8;
    std::memcpy(out, reinterpret_cast<const char*>(slot) + zeros, sizeof *slot);
    return out + 9 - zeros;
}

// The BCD text and comma of a value with a digit above 9.
char* PutNormalisedBcdText(char* out, bool twoWords, DWORD value)
{
    bool carry = false;
    DWORD bcd = NormaliseBcdWord(static_cast<WORD>(value & 0xFFFF), carry);
    if (twoWords)
        bcd |= static_cast<DWORD>(NormaliseBcdWord(static_cast<WORD>(value >> 16), carry)) << 16;
    const CDigitSlot slots[2] = {{DigitText(bcd)}, {}};
    return PutSlotText(out, slots);
}

// The BCD text of a value (its low word alone unless twoWords) and a comma.
char* PutBcdText(char* out, bool twoWords, DWORD value)
{
    const CDigitSlot slots[2] = {{DigitText(twoWords ? value : value & 0xFFFF)}, {}};
    return HasDigitAboveNine(slots[0].digits) ? PutNormalisedBcdText(out, twoWords, value) : PutSlotText(out, slots);
}

char* PutDecimalText(char* out, DWORD value)
{
    const bool negative = static_cast<int>(value) < 0;
    const DWORD magnitude = negative ? 0u - value : value;
    if (negative)
        *out++ = '-';
    return PutDecimalDigitsBefore(out + DecimalDigitCount(magnitude), magnitude);
}

// Writes the value text at `out`, which has room for MAX_VALUE_CHARS and
// SLOT_OVERRUN more, and returns its end. The texts are plain ASCII, the
// same bytes in the CSV's code page as in any other, so they are written
// straight as bytes.
char* PutSampleValueText(char* out, BYTE dataType, DWORD value)
{
    return IsDecimalType(dataType) ? PutDecimalText(out, value) : PutBcdText(out, dataType != 0, value) - 1;
}

// Writes the digit texts of `count` values into every `stride`th slot and
// tells whether any digit is above 9.
template <bool TWO_WORDS>
bool PutDigitTexts(CDigitSlot* slots, int stride, const DWORD* values, int count)
{
    int k = 0;
    bool aboveNine = false;
#if defined(__SSE2__)
    // Four values at a time: each 32-bit lane is byte-swapped, then its
    // high and low digits interleaved into two 64-bit texts.
    const __m128i wordMask = _mm_set1_epi32(TWO_WORDS ? -1 : 0xFFFF);
    const __m128i digitMask = _mm_set1_epi8(0x0F);
    const __m128i asciiZeros = _mm_set1_epi8('0');
    __m128i above = _mm_setzero_si128();
    for (; k + 4 <= count; k += 4) {
        __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + k)), wordMask);
        v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
        v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        const __m128i low = _mm_and_si128(v, digitMask);
        const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), digitMask);
        above = _mm_or_si128(above, _mm_cmpgt_epi8(_mm_max_epu8(low, high), _mm_set1_epi8(9)));
        const __m128i first = _mm_or_si128(_mm_unpacklo_epi8(high, low), asciiZeros);
        const __m128i second = _mm_or_si128(_mm_unpackhi_epi8(high, low), asciiZeros);
        CDigitSlot* const at = slots + k * stride;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&at->digits), first);
        _mm_storeh_pd(reinterpret_cast<double*>(&at[stride].digits), _mm_castsi128_pd(first));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&at[2 * stride].digits), second);
        _mm_storeh_pd(reinterpret_cast<double*>(&at[3 * stride].digits), _mm_castsi128_pd(second));
    }
    aboveNine = _mm_movemask_epi8(above) != 0;
#endif
    for (; k < count; ++k) {
        const std::uint64_t text = DigitText(TWO_WORDS ? values[k] : values[k] & 0xFFFF);
        slots[k * stride].digits = text;
        aboveNine = aboveNine || HasDigitAboveNine(text);
    }
    return aboveNine;
}

// Writes lines from slots, a line's channels side by side. Only when
// CHECKED may a value have a digit above 9; it is then normalised from its
// raw value, columns[i][first + k] for line k's channel i.
template <bool TWO_WORDS, bool CHECKED>
char* PutSlotLines(char* out, const CDigitSlot* slots, int lines, int channels, const DWORD* const* columns,
                   int first)
{
    for (int k = 0; k < lines; ++k) {
        const CDigitSlot* const end = slots + channels;
        for (; slots != end; ++slots) {
            if (CHECKED && HasDigitAboveNine(slots->digits))
                out = PutNormalisedBcdText(out, TWO_WORDS, columns[channels - (end - slots)][first + k]);
            else
                out = PutSlotText(out, slots);
        }
        out[-1] = '\n';
    }
    return out;
}

// Values made into text at once: 16 KiB of slots, which stay in the
// first-level cache while the lines are put together from them. 255
// channels still take four lines a block.
constexpr int BLOCK_SLOTS = 1024;

// BCD lines go block by block: the digits of each channel's run of records
// are made into text first, several values in one step, then the lines are
// put together from the texts with one copy a value.
template <bool TWO_WORDS>
char* PutBcdLines(char* out, const DWORD* const* columns, int channels, int first, int lines)
{
    CDigitSlot slots[BLOCK_SLOTS + 1];
    const int blockLines = std::max(4, BLOCK_SLOTS / channels / 4 * 4);
    for (int done = 0; done < lines; done += blockLines) {
        const int count = std::min(blockLines, lines - done);
        bool aboveNine = false;
        for (int i = 0; i < channels; ++i)
            aboveNine = PutDigitTexts<TWO_WORDS>(slots + i, channels, columns[i] + first + done, count) || aboveNine;
        out = aboveNine ? PutSlotLines<TWO_WORDS, true>(out, slots, count, channels, columns, first + done)
                        : PutSlotLines<TWO_WORDS, false>(out, slots, count, channels, columns, first + done);
    }
    return out;
}

char* PutDecimalLines(char* out, const DWORD* const* columns, int channels, int first, int lines)
{
    for (int record = first; record < first + lines; ++record) {
        for (int i = 0; i < channels; ++i) {
            out = PutDecimalText(out, columns[i][record]);
            *out++ = ',';
        }
        out[-1] = '\n';
    }
    return out;
}

// Writes the CSV lines of records first to first + lines - 1 at `out`,
// which has room for MAX_VALUE_CHARS a channel and line and SLOT_OVERRUN
// more, and returns the end.
char* PutCsvLines(char* out, const CSamplingData& data, int first, int lines)
{
    const int channels = data.channelCount;
    if (channels == 0)
        return out;
    const DWORD* columns[256];
    for (int i = 0; i < channels; ++i)
        columns[i] = data.channelValues[static_cast<size_t>(i)].data();
    // Every value has the buffer's type: the loop is chosen once for it.
    if (IsDecimalType(data.dataType))
        return PutDecimalLines(out, columns, channels, first, lines);
    if (data.dataType == 0)
        return PutBcdLines<false>(out, columns, channels, first, lines);
    return PutBcdLines<true>(out, columns, channels, first, lines);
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
    char text[MAX_VALUE_CHARS + SLOT_OVERRUN];
    return CString(std::wstring(text, PutSampleValueText(text, dataType, value)));
}

CString CSamplingData::ValueText(int channel, int record) const
{
    return SampleValueText(dataType, channelValues[channel][record]);
}

CString CSamplingData::CsvRow(int record) const
{
    std::string row(channelCount * MAX_VALUE_CHARS + SLOT_OVERRUN, '\0');
    row.resize(static_cast<size_t>(PutCsvLines(row.data(), *this, record, 1) - row.data()));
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
    const size_t pieceRoom = static_cast<size_t>(linesPerPiece) * lineRoom + SLOT_OVERRUN;
    const std::unique_ptr<char[]> piece(new (std::nothrow) char[pieceRoom]);
    if (!piece)
        return 0;
    // Oldest first; a piece whose records wrap round the ring is put
    // together from two runs.
    int record = RecordAtRow(0);
    for (int first = 0; first < count; first += linesPerPiece) {
        char* end = piece.get();
        for (int left = std::min(linesPerPiece, count - first); left > 0;) {
            const int run = std::min(left, count - record);
            end = PutCsvLines(end, *this, record, run);
            left -= run;
            record = record + run == count ? 0 : record + run;
        }
        if (!file.Write(piece.get(), static_cast<size_t>(end - piece.get())))
            return 0;
    }
    return file.Commit() ? 1 : 0;
}
