// The samples of one sampling-buffer read: every channel of the sampling
// setting, one 32-bit value per record, and the ring position of the newest
// record. Turns values into display texts and records into CSV rows.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"

class CSamplingData {
public:
    CSamplingData() = default;
    // Sets the layout of the records that AppendRecord takes.
    CSamplingData(BYTE dataType, BYTE channelCount);

    BYTE dataType = 1;
    BYTE channelCount = 0;
    // One array per channel, record 0 first.
    std::vector<std::vector<DWORD>> channelValues;
    WORD newestIndex = 0;

    // Words one value takes in a record: 1 for types 0 and 1, else 2.
    int ValueWidth() const;
    int RecordWords() const { return ValueWidth() * channelCount; }
    // Takes one record of RecordWords() words; two-word values come lower
    // word first.
    void AppendRecord(const WORD* record);
    int RecordCount() const;

    // The record shown in list row or CSV line `row`, oldest first: after
    // the ring has wrapped the oldest record is the one after the newest.
    int RecordAtRow(int row) const;

    // Decimal for types 1 and 0x81, BCD digits for every other type.
    CString ValueText(int channel, int record) const;
    // The value texts of one record separated by "," and ended by LF.
    CString CsvRow(int record) const;

    // Writes the heading line, the channel-name line and every record,
    // oldest first, in code page 932 with LF line ends. csvOption chooses
    // the heading set (0 or 1). The file replaces `path` only when it is
    // complete. 1 when written, 0 on any failure.
    int WriteCsvFile(const CString& path, int csvOption) const;
};

// The value text of a raw value; exposed for the table test of the rules.
CString SampleValueText(BYTE dataType, DWORD value);
