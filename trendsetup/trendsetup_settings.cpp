/*
 * Fills the record that adapts the shared program base to this tool: its texts, resource ids and
 * header reader. The values are positional and must follow the order of ToolAppSettings.
 */
#include "trendsetup/trendsetup_settings.h"

#include "plcinfo/plcfile/plc_file_header.h"
#include "trendsetup/resource.h"
#include "trendsetup/trendsetup_dialog_ids.h"

namespace {

// Bridges the base's entry-based callback to a reader that wants a separate pointer for each
// field, and passes its string result straight back.
CString ReadDvcHeader(const wchar_t* path, CPlcFileEntry& entry, int uiLanguage)
{
    return ReadPlcFileHeader(path, &entry.m_nPlcTypeCode, &entry.m_modelCodes, &entry.m_extraCodes,
                             &entry.m_aliasTypeCodes, &entry.m_nOptionByte15, &entry.m_bPbsEnabled, uiLanguage);
}

}  // namespace

const ToolAppSettings TREND_SETUP_SETTINGS = {
    "TRENDSETUP_V3",
    {L"RES_TRD_", 13},
    L"Resource file cannot be read.",
    L"Can't find resource file for specified language.",
    IDS_WORK_FOLDER,
    IDS_ERR_WORK_FOLDER,
    L"ZDR",
    IDS_BUSY_DISPLAY,
    IDS_BUSY_OTHER,
    IDS_BUSY_WAIT,
    IDS_ERR_CODE,
    &TREND_SETUP_DIALOG_IDS,
    {IDD_ABOUTBOX, IDC_REG_OWNER, IDC_REG_ORGANIZATION, IDC_REG_PRODUCT_ID, IDC_ABOUT_LINE},
    ReadDvcHeader,
};
