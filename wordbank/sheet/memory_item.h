// The items of one sheet: each a 16-bit word of a display device with the
// value last read from or to be written to the display, shown in a row of
// the sheet page's three-column list (device, value, data format).
//
// The window side (the sheet page and its list) keeps a CMemoryItemList and
// gives it an ISheetRows over its list control; it calls
//   AddItems           after the device entry dialog's OK
//   StoreCellValue     when the in-place editor commits a value cell
//                      (0: show message 20002; 2: drop the text)
//   DeleteRowItem      for Delete on the cursor row
//   SetItemFormat      after the data format dialog's OK
//   RefreshRows        after a read transfer
//   FindRow            for the data format of a row (the editor's text limit)
#pragma once

#include <list>

#include "platform/cstring.h"
#include "platform/wintypes.h"
#include "wordbank/plcform/editor_plc_info.h"

// Data formats of an item.
constexpr BYTE FORMAT_HEX = 0;
constexpr BYTE FORMAT_DECIMAL = 1;
constexpr BYTE FORMAT_BINARY = 2;
constexpr BYTE FORMAT_ASCII = 3;

// Placement modes of new items.
constexpr BYTE PLACE_OVERWRITE = 0;
constexpr BYTE PLACE_INSERT = 1;
constexpr BYTE PLACE_APPEND = 2;

// The most items a sheet holds.
constexpr size_t MAX_SHEET_ITEMS = 1000;

// List columns.
constexpr int COLUMN_DEVICE = 0;
constexpr int COLUMN_VALUE = 1;
constexpr int COLUMN_FORMAT = 2;

struct CMemoryItem {
    BYTE deviceCode = 0;
    DWORD address = 0;
    WORD value = 0;
    BYTE dataFormat = FORMAT_HEX;
    WORD row = 0;
};

// "%04X", "%d", sixteen binary digits, or two characters (high byte first;
// a byte below 32 shows as "."); "" for any other format.
CString FormatItemValue(WORD value, BYTE format);
// Strings 10006 to 10009 by format; "" for any other.
CString DataFormatName(BYTE format);
// Hexadecimal, decimal and binary read as a signed long in their radix (an
// empty text is 0), kept to 16 bits; ASCII: the code of one character, or
// the first two (first in the high byte).
WORD ParseItemValue(const CString& text, BYTE format);

// The sheet page's list as the items use it.
class ISheetRows {
public:
    virtual ~ISheetRows() = default;
    virtual int RowCount() const = 0;
    // Appends a row with empty cells (text and item data 0).
    virtual void AppendRow() = 0;
    virtual void SetCellText(int row, int column, const CString& text) = 0;
    // A message box of a string with OK.
    virtual void ShowMessageId(UINT id) = 0;
};

// What the device entry dialog hands over for new items.
struct ItemEntry {
    BYTE deviceCode = 0;
    DWORD address = 0;
    WORD count = 1;
    BYTE dataFormat = FORMAT_HEX;
    BYTE mode = PLACE_OVERWRITE;
};

// The sheet's items, ordered by ascending row; no two share a row; rows may
// have gaps.
class CMemoryItemList {
public:
    explicit CMemoryItemList(const wordbank::CPlcInfo& plcInfo) : m_plcInfo(plcInfo) {}

    std::list<CMemoryItem>& Items() { return m_items; }
    const std::list<CMemoryItem>& Items() const { return m_items; }
    CMemoryItem* FindRow(int row);

    // Creates entry.count items of consecutive addresses at `row` by the
    // entry's mode, then refreshes the rows. At MAX_SHEET_ITEMS message
    // 20012 is shown once and creation stops; the items made stay. 1, or
    // -1 when memory ran out (the items made stay, no refresh).
    int AddItems(const ItemEntry& entry, int row, ISheetRows& rows);

    // Checks a typed text for the item of a row and stores it: 0 not a
    // value of the item's format (nothing changes), 1 stored (`text` may be
    // rewritten to what the cell shows), 2 no item in the row.
    int StoreCellValue(CString& text, int row);

    // Removes the item of a row, if any, and empties the row's cells; the
    // other items keep their rows.
    void DeleteRowItem(int row, ISheetRows& rows);

    // Gives the item of a row a new format and rewrites its value and
    // format cells; false when the row has no item.
    bool SetItemFormat(int row, BYTE format, ISheetRows& rows);

    // Writes every item's three cells into its row, adding rows as needed;
    // rows without an item are not touched.
    void RefreshRows(ISheetRows& rows) const;

private:
    void ClearRow(int row, ISheetRows& rows) const;

    const wordbank::CPlcInfo& m_plcInfo;
    std::list<CMemoryItem> m_items;
};
