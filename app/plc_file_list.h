// The application's list of PLC information files (.DVC) of the suite,
// sorted by PLC type code, and the lookups the display-system readers make
// in it: file by type and display model, type aliases, model support with
// the type variants and extra codes.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/wintypes.h"

// One .DVC file as its header describes it.
struct CPlcFileEntry {
    CString m_strPath;
    CString m_strName;  // display name in the UI language
    BYTE m_nPlcTypeCode = 0;
    std::vector<BYTE> m_modelCodes;      // display models the file serves
    std::vector<BYTE> m_extraCodes;      // PLC types whose model lists also count
    std::vector<BYTE> m_aliasTypeCodes;  // PLC types served by the same file
    BYTE m_nOptionByte15 = 0;
    BYTE m_bPbsEnabled = 0;
};

// The display model code whose lowest serving PLC type is the default type
// of new system data.
constexpr BYTE DEFAULT_PLC_TYPE_MODEL = 0x6B;
// No PLC type serves that model.
constexpr BYTE NO_DEFAULT_PLC_TYPE = 255;

// Reads the header of one .DVC file in `uiLanguage` into the entry's type,
// model, extra, alias, option and PB/S fields; returns the file's display
// name, empty when the file cannot be read. Each program passes the reader
// of its own PLC information.
using PlcFileHeaderReader = CString (*)(const wchar_t* path, CPlcFileEntry& entry, int uiLanguage);

class CPlcFileList {
public:
    // Inserts after every entry of the same or a lower type code, so equal
    // codes keep the order they were added in.
    void Insert(CPlcFileEntry entry);
    void Clear()
    {
        m_entries.clear();
        m_unreadablePaths.clear();
    }
    const std::vector<CPlcFileEntry>& Entries() const { return m_entries; }
    // The files Load found but could not read the header of, in the order
    // found: a start-up that misses a file can tell absent from damaged.
    const std::vector<CString>& UnreadablePaths() const { return m_unreadablePaths; }

    // Scans the "PLCFiles" folder beside the program folder, or failing
    // that the one inside it, reading each file's header in `uiLanguage`
    // with `readHeader`; unreadable files are skipped and noted.
    // programFolder ends in a separator. defaultPlcType becomes the lowest
    // type serving model 0x6B, or 255 when none does; it is left alone when
    // no file is found.
    void Load(const CString& programFolder, int uiLanguage, BYTE& defaultPlcType, PlcFileHeaderReader readHeader);

    // The first entry, in list order, of exactly this type code; null
    // when there is none.
    const CPlcFileEntry* FindFirstOfType(BYTE plcType) const;

    BYTE ResolvePlcTypeAlias(BYTE code) const;
    CString FindPlcFilePath(BYTE plcType, BYTE modelCode) const;
    CString FindPlcFileName(BYTE plcType, BYTE modelCode) const;
    // 1 when the file of `plcType` (variants 17/18 of 16 and 25/26 of 24
    // included) serves `modelCode`; with `matched`, also through the
    // entry's extra codes, and `matched` names the type that did.
    int IsModelSupportedByPlcType(BYTE plcType, BYTE modelCode, BYTE* matched) const;
    // Searching from the last entry: the type code of the first entry whose
    // option byte 15 equals `code`.
    bool FindPlcTypeByOptionByte(BYTE code, BYTE& plcType) const;

private:
    const CPlcFileEntry* FindEntry(BYTE plcType, BYTE modelCode) const;

    std::vector<CPlcFileEntry> m_entries;
    std::vector<CString> m_unreadablePaths;
};

// The folder separator of the platform's paths.
#ifdef _WIN32
constexpr wchar_t PATH_SEPARATOR = L'\\';
#else
constexpr wchar_t PATH_SEPARATOR = L'/';
#endif
