/*
 * Keeps the items of one sheet in a list sorted by row and mirrors them into the cells of an
 * ISheetRows. The 16-bit value in the item is the master: FormatItemValue derives the cell text
 * from it and ParseItemValue turns typed text back into it. AddItems relies on the row order both
 * to find its place and to append, and must leave rows ascending and unique. Values changed
 * outside this class show in the cells only after RefreshRows.
 */
#include "wordbank/sheet/memory_item.h"

#include <new>

#include "core/value_text.h"
#include "wordbank/resource.h"

namespace {

// The check kind of CheckValueText for a data format.
int CheckKindOf(BYTE format)
{
    switch (format) {
    case FORMAT_HEX: return 3;
    case FORMAT_DECIMAL: return 0;
    case FORMAT_BINARY: return 8;
    default: return 6;
    }
}

wchar_t ShownByte(unsigned byte)
{
    return byte < 32 ? L'.' : static_cast<wchar_t>(byte);
}

}  // namespace

CString FormatItemValue(WORD value, BYTE format)
{
    CString text;
    switch (format) {
    case FORMAT_HEX:
        text.Format(L"%04X", static_cast<unsigned>(value));
        break;
    case FORMAT_DECIMAL:
        text.Format(L"%u", static_cast<unsigned>(value));
        break;
    case FORMAT_BINARY:
        // Bit 15 comes first, so 5 shows as 0000000000000101.
        for (int bit = 15; bit >= 0; --bit)
            text += (value >> bit & 1) ? L'1' : L'0';
        break;
    case FORMAT_ASCII:
        text += ShownByte(value >> 8);
        text += ShownByte(value & 0xFF);
        break;
    default:
        break;
    }
    return text;
}

CString DataFormatName(BYTE format)
{
    CString name;
    // The name strings must have consecutive IDs in the order of the format constants.
    if (format <= FORMAT_ASCII)
        name.LoadString(IDS_FORMAT_HEX + format);
    return name;
}

WORD ParseItemValue(const CString& text, BYTE format)
{
    // The casts keep the low 16 bits, so decimal -1 becomes 65535.
    switch (format) {
    case FORMAT_HEX: return static_cast<WORD>(ParseSigned32(text.c_str(), 16));
    case FORMAT_DECIMAL: return static_cast<WORD>(ParseSigned32(text.c_str(), 10));
    case FORMAT_BINARY: return static_cast<WORD>(ParseSigned32(text.c_str(), 2));
    default:
        if (text.IsEmpty())
            return 0;
        if (text.size() == 1)
            return static_cast<WORD>(text[0]);
        // AB gives 0x4142; characters after the second are ignored.
        return static_cast<WORD>(static_cast<unsigned>(text[0]) << 8 | static_cast<unsigned>(text[1]));
    }
}

CMemoryItem* CMemoryItemList::FindRow(int row)
{
    for (CMemoryItem& item : m_items)
        if (item.row == row)
            return &item;
    return nullptr;
}

int CMemoryItemList::AddItems(const ItemEntry& entry, int row, ISheetRows& rows)
{
    using Position = std::list<CMemoryItem>::iterator;
    const int n = entry.count;
    Position at = m_items.end();
    int firstRow = row;
    switch (entry.mode) {
    case PLACE_OVERWRITE:
        // Replaced items go before new ones are made, so they do not count toward MAX_SHEET_ITEMS:
        // a full sheet can still overwrite 5 occupied rows with 5 items.
        m_items.remove_if([&](const CMemoryItem& item) { return item.row >= row && item.row < row + n; });
        at = m_items.begin();
        while (at != m_items.end() && at->row < row)
            ++at;
        break;
    case PLACE_INSERT:
        at = m_items.begin();
        while (at != m_items.end() && at->row < row)
            ++at;
        break;
    default:
        // Appending continues after the last item's row, whatever empty rows the list shows below:
        // with items in rows 0 and 4 the first new one gets row 5.
        firstRow = m_items.empty() ? 0 : m_items.back().row + 1;
        break;
    }
    try {
        for (int i = 0; i < n; ++i) {
            if (m_items.size() >= MAX_SHEET_ITEMS) {
                rows.ShowMessageId(IDS_TOO_MANY_ITEMS);
                break;
            }
            CMemoryItem item;
            item.deviceCode = entry.deviceCode;
            item.address = entry.address + static_cast<DWORD>(i);
            item.dataFormat = entry.dataFormat;
            item.row = static_cast<WORD>(firstRow + i);
            // Inserting into a std::list leaves `at` valid, so each new item lands right before it
            // and after the previous new one.
            m_items.insert(at, item);
            // Later items move down one row per insertion, and only once it has succeeded, so rows
            // stay unique when creation stops early. Inserting 2 at row 3 with items in rows 3 and
            // 5 puts the new ones in 3 and 4 and the old ones in 5 and 7.
            if (entry.mode == PLACE_INSERT)
                for (Position behind = at; behind != m_items.end(); ++behind)
                    ++behind->row;
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // RefreshRows does not touch rows without an item, so a gap that moved down would keep the old
    // text unless the rows are emptied first.
    if (entry.mode == PLACE_INSERT)
        for (int r = row; r < rows.RowCount(); ++r)
            ClearRow(r, rows);
    RefreshRows(rows);
    return 1;
}

int CMemoryItemList::StoreCellValue(CString& text, int row)
{
    CMemoryItem* item = FindRow(row);
    if (!item)
        return 2;
    const BYTE format = item->dataFormat;
    // Committing the cell's own text keeps the value: a shown "." may stand
    // for any byte below 32.
    if (text == FormatItemValue(item->value, format))
        return 1;
    // An empty text skips the checks and is stored as 0.
    if (!text.IsEmpty()) {
        if (CheckValueText(text.c_str(), 0, CheckKindOf(format)) != 0)
            return 0;
        // A character beyond one byte has no place in its half of the word.
        if (format == FORMAT_ASCII)
            for (wchar_t c : text)
                if (static_cast<unsigned>(c) > 0xFF)
                    return 0;
    }
    item->value = ParseItemValue(text, format);
    // Short input is rewritten in its shown form: hexadecimal 1F becomes 001F, ASCII A becomes .A.
    if (format == FORMAT_HEX || format == FORMAT_ASCII)
        text = FormatItemValue(item->value, format);
    return 1;
}

void CMemoryItemList::DeleteRowItem(int row, ISheetRows& rows)
{
    m_items.remove_if([row](const CMemoryItem& item) { return item.row == row; });
    ClearRow(row, rows);
}

bool CMemoryItemList::SetItemFormat(int row, BYTE format, ISheetRows& rows)
{
    CMemoryItem* item = FindRow(row);
    if (!item)
        return false;
    // The word itself stays the same; only its presentation changes.
    item->dataFormat = format;
    rows.SetCellText(row, COLUMN_VALUE, FormatItemValue(item->value, format));
    rows.SetCellText(row, COLUMN_FORMAT, DataFormatName(format));
    return true;
}

void CMemoryItemList::RefreshRows(ISheetRows& rows) const
{
    // Starting at 0 gives even an empty sheet one row.
    int highest = 0;
    for (const CMemoryItem& item : m_items)
        if (item.row > highest)
            highest = item.row;
    while (rows.RowCount() < highest + 1)
        rows.AppendRow();
    for (const CMemoryItem& item : m_items) {
        rows.SetCellText(item.row, COLUMN_DEVICE, m_plcInfo.GetDeviceText(item.deviceCode, item.address, 255));
        rows.SetCellText(item.row, COLUMN_VALUE, FormatItemValue(item.value, item.dataFormat));
        rows.SetCellText(item.row, COLUMN_FORMAT, DataFormatName(item.dataFormat));
    }
}

void CMemoryItemList::ClearRow(int row, ISheetRows& rows) const
{
    for (int column = COLUMN_DEVICE; column <= COLUMN_FORMAT; ++column)
        rows.SetCellText(row, column, CString());
}
