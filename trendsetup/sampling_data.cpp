#include "trendsetup/sampling_data.h"

#include "platform/resstring.h"
#include "platform/codepage/codepage.h"
#include "platform/replacing_file.h"
#include "trendsetup/resource.h"

namespace {

// Heading texts of the two CSV heading sets: the line-1 text and the
// channel-name format (one integer, the channel index from 0).
constexpr UINT kCsvHeading[2] = {IDS_CSV_HEADING_0, IDS_CSV_HEADING_1};
constexpr UINT kCsvChannelName[2] = {IDS_CSV_CHANNEL_0, IDS_CSV_CHANNEL_1};

// The CSV file is in this code page whatever the UI language.
constexpr UINT kCsvCodePage = 932;

// Wide text is encoded and written in pieces of about this many characters.
constexpr size_t kCsvPieceChars = 4096;

bool IsDecimalType(BYTE dataType)
{
    return dataType == 1 || dataType == 0x81;
}

// A word of BCD digits whose digits may be out of range (the display stores
// what the PLC had): a digit above 9 becomes 0 and carries 1 into the next
// digit; `carry` comes in from the word below and goes out of the top digit.
WORD NormaliseBcdWord(WORD word, bool& carry)
{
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
    CString text;
    if (IsDecimalType(dataType)) {
        text.Format(L"%d", static_cast<int>(value));
        return text;
    }
    bool carry = false;
    const WORD low = NormaliseBcdWord(static_cast<WORD>(value & 0xFFFF), carry);
    if (dataType == 0) {
        text.Format(L"%X", low);
        return text;
    }
    const WORD high = NormaliseBcdWord(static_cast<WORD>(value >> 16), carry);
    if (high != 0)
        text.Format(L"%X%04X", high, low);
    else
        text.Format(L"%X", low);
    return text;
}

CString CSamplingData::ValueText(int channel, int record) const
{
    return SampleValueText(dataType, channelValues[channel][record]);
}

CString CSamplingData::CsvRow(int record) const
{
    CString row;
    for (int i = 0; i < channelCount; ++i) {
        row += ValueText(i, record);
        row += i + 1 < channelCount ? L"," : L"\n";
    }
    return row;
}

int CSamplingData::WriteCsvFile(const CString& path, int csvOption) const
{
    const int set = csvOption == 1 ? 1 : 0;
    CReplacingFile file;
    if (!file.Open(path))
        return 0;

    CString text;
    auto flush = [&]() {
        const std::string bytes = EncodeCodePage(kCsvCodePage, text);
        text.Empty();
        return file.Write(bytes.data(), bytes.size());
    };

    std::wstring heading;
    LoadResourceString(kCsvHeading[set], heading);
    text += heading;
    text += L"\n";
    std::wstring nameFormat;
    LoadResourceString(kCsvChannelName[set], nameFormat);
    for (int i = 0; i < channelCount; ++i) {
        CString name;
        name.Format(nameFormat.c_str(), i);
        text += name;
        text += i + 1 < channelCount ? L"," : L"\n";
    }
    if (channelCount == 0)
        text += L"\n";

    const int count = RecordCount();
    for (int row = 0; row < count; ++row) {
        text += CsvRow(RecordAtRow(row));
        if (text.size() >= kCsvPieceChars && !flush())
            return 0;
    }
    if (!flush())
        return 0;
    return file.Commit() ? 1 : 0;
}
