#include "wordbank/wordbank_settings.h"

#include "wordbank/plcform/plc_file.h"
#include "wordbank/resource.h"
#include "wordbank/wordbank_dialog_ids.h"

namespace {

// The editor's own header reader keeps only the type and the model codes.
CString ReadDvcHeader(const wchar_t* path, CPlcFileEntry& entry, int uiLanguage)
{
    BYTE codes[wordbank::MODEL_CODE_BUFFER_SIZE] = {};
    BYTE count = 0;
    const CString name = wordbank::ReadPlcFileHeader(path, &entry.m_nPlcTypeCode, codes, &count, uiLanguage);
    entry.m_modelCodes.assign(codes, codes + count);
    return name;
}

}  // namespace

// The editor shows no busy notice and has no error-code texts, so those
// ids stay 0.
const ToolAppSettings WORD_BANK_SETTINGS = {
    "WORDBANK_V3",
    {L"RES_WBK_", 11},
    L"Resource file cannot be read.",
    L"Can't find resource file for specified language.",
    IDS_WORK_FOLDER,
    IDS_ERR_WORK_FOLDER,
    L"WBK",
    0,
    0,
    0,
    0,
    &WORD_BANK_DIALOG_IDS,
    {IDD_ABOUTBOX, IDC_REG_OWNER, IDC_REG_ORGANIZATION, IDC_REG_PRODUCT_ID, IDC_ABOUT_LINE},
    ReadDvcHeader,
};
