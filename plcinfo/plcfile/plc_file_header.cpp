/*
 * Reads the header sections strictly in file order: title, version, type codes, model codes,
 * names, extra codes and, in newer versions, the option sections. CHeaderReader keeps the stream,
 * the caller's error variable and a section reader over that same stream, so each step starts
 * where the one before it stopped and none can be moved or left out. The first step that fails
 * ends the chain, and the caller gets an empty name. The names section alone is taken from the
 * stream as raw bytes, because its lines differ in code page.
 */
#include "plcinfo/plcfile/plc_file_header.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "core/language.h"
#include "platform/codepage/codepage.h"
#include "plcinfo/plcfile/plc_file_syntax.h"

const wchar_t* const PLC_FILE_TITLE = L"TARVO PLC Information File";

namespace {

// The position in this table is the language number: it is compared with uiLanguage and handed to
// CodePageOfCharset, so the order must not change.
const wchar_t* const LANGUAGE_KEYWORDS[] = {
    L"English", L"Japanese", L"Simplified Chinese", L"Traditional Chinese", L"Korean", L"Thai",
    L"Turkish", L"German", L"Italian", L"Spanish", L"French",
};

// The header's option sections stand after the device table, so this
// reader goes through the file: the bytes of most files are taken in with
// one read.
constexpr size_t HEADER_READ_BYTES = 32 * 1024;

// Names lines are read as raw bytes through a buffer of this size, so that
// each can be decoded in its own language's code page.
constexpr size_t NAMES_LINE_CAPACITY = 600;

// The language a names line's keyword (its bytes before the first comma)
// names, -1 for none. The keywords are plain ASCII, which every code page
// writes as the same bytes, so the bytes are compared as they stand.
int KeywordLanguage(std::string_view line)
{
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return -1;
    const std::string_view keyword = line.substr(0, comma);
    // The match is exact, in case, blanks and length: a line starting with German and a comma
    // gives 7, while a blank before the keyword gives -1. The cast keeps bytes from 0x80 up from
    // turning negative in the comparison.
    for (int i = 0; i < static_cast<int>(std::size(LANGUAGE_KEYWORDS)); ++i) {
        const std::wstring_view name = LANGUAGE_KEYWORDS[i];
        if (std::equal(keyword.begin(), keyword.end(), name.begin(), name.end(),
                       [](char byte, wchar_t c) { return static_cast<unsigned char>(byte) == c; }))
            return i;
    }
    return -1;
}

// Lives for one header. It holds references to the stream and the error variable, so both must
// outlive it.
class CHeaderReader {
public:
    CHeaderReader(CPlcFileStream& file, int& error) : m_file(file), m_error(error), m_sections(file, error) {}

    CString Read(BYTE& plcTypeCode, std::vector<BYTE>& modelCodes, std::vector<BYTE>& extraCodes,
                 std::vector<BYTE>& aliasTypeCodes, BYTE& optionByte15, BYTE& pbsEnabled, int uiLanguage);

private:
    bool ReadTypeCodes(BYTE& plcTypeCode, std::vector<BYTE>& aliasTypeCodes);
    bool ReadModelCodes(std::vector<BYTE>& modelCodes);
    bool ReadExtraCodes(std::vector<BYTE>& extraCodes);
    // Finds section `number` after the current one and reads its first
    // line as a byte.
    bool ReadOptionByte(int number, BYTE& value);

    bool Fail(int error)
    {
        m_error = error;
        return false;
    }

    CPlcFileStream& m_file;
    int& m_error;
    CPlcSectionReader m_sections;
};

CString CHeaderReader::Read(BYTE& plcTypeCode, std::vector<BYTE>& modelCodes, std::vector<BYTE>& extraCodes,
                           std::vector<BYTE>& aliasTypeCodes, BYTE& optionByte15, BYTE& pbsEnabled,
                           int uiLanguage)
{
    int version = 0;
    CString name;
    // The || chain stops at the first step that fails. Outputs filled by then keep their values,
    // so they count only when the returned name is not empty.
    if (!ReadPlcFileTitle(m_sections, m_error) || !ReadPlcFileVersion(m_sections, 0x204, version, m_error) ||
        !ReadTypeCodes(plcTypeCode, aliasTypeCodes) || !ReadModelCodes(modelCodes) ||
        !ReadPlcNamesSection(m_file, uiLanguage, name, m_error) || !ReadExtraCodes(extraCodes))
        return CString();
    // Set first, so that a file too old to have the section still gives a defined value. A version
    // 0x201 file gives 0 for both options; a 0x202 file has only section 15 read.
    optionByte15 = 0;
    if (version >= 0x202 && !ReadOptionByte(15, optionByte15))
        return CString();
    pbsEnabled = 0;
    // Section 17 is looked for after the marker that ends section 15.
    if (version >= 0x203 && !(m_sections.SkipSection() && ReadOptionByte(17, pbsEnabled)))
        return CString();
    return name;
}

bool CHeaderReader::ReadTypeCodes(BYTE& plcTypeCode, std::vector<BYTE>& aliasTypeCodes)
{
    aliasTypeCodes.clear();
    std::string_view line;
    bool endedByMarker;
    // The first code is the PLC's own type and the later ones are aliases: lines A1, B2, B3 give
    // type 0xA1 and the alias list 0xB2, 0xB3.
    for (bool first = true; m_sections.NextBytes(line, endedByMarker); first = false) {
        int code;
        if (!ParsePlcHex(line, code))
            return Fail(-5);
        if (first)
            plcTypeCode = static_cast<BYTE>(code);
        else
            aliasTypeCodes.push_back(static_cast<BYTE>(code));
    }
    // Lines that run out without a closing marker mean a truncated file, which is a failure even
    // if every code was parsed.
    return endedByMarker;
}

bool CHeaderReader::ReadModelCodes(std::vector<BYTE>& modelCodes)
{
    modelCodes.clear();
    return m_sections.ReadHexCodes(modelCodes, true);
}

bool CHeaderReader::ReadExtraCodes(std::vector<BYTE>& extraCodes)
{
    extraCodes.clear();
    return m_sections.ReadHexCodes(extraCodes);
}

bool CHeaderReader::ReadOptionByte(int number, BYTE& value)
{
    // The search only goes forward, so the options must be asked for in the order of their
    // sections.
    if (!m_sections.FindMarker(number))
        return false;
    CString line = m_sections.Line();
    if (line.empty())
        return false;
    int parsed;
    if (!ParsePlcHex(line, parsed))
        return Fail(-5);
    value = static_cast<BYTE>(parsed);
    return true;
}

}  // namespace

bool ReadPlcFileTitle(CPlcSectionReader& sections, int& error)
{
    CString line = sections.Line();
    if (line.empty())
        return false;
    // A marker here means that there is no title section. It has now been read, so the stream
    // already stands at the lines of the next section and nothing may be skipped.
    if (IsPlcFileMarker(line))
        return true;
    if (line != PLC_FILE_TITLE) {
        error = -6;
        return false;
    }
    return sections.SkipSection();
}

bool ReadPlcFileVersion(CPlcSectionReader& sections, int highestVersion, int& version, int& error)
{
    CString line;
    bool endedByMarker;
    for (bool first = true; sections.NextLine(line, endedByMarker); first = false) {
        // Later lines of the section are passed over rather than refused. The loop must still run
        // to the marker, or the next step would start inside this section.
        if (!first)
            continue;
        if (!ParsePlcHex(line, version))
            return sections.Malformed();
        // The mask comes before the range test: 0x10203 counts as 0x203 and is accepted.
        version &= 0xFFFF;
        if (version < 0x200 || version > highestVersion) {
            error = -6;
            return false;
        }
    }
    return endedByMarker;
}

bool ReadPlcNamesSection(CPlcFileStream& file, int uiLanguage, CString& name, int& error)
{
    CString english;
    CString selected;
    for (;;) {
        std::string raw;
        // The section has to end with a marker; running out of data before it is an error even
        // when the wanted name was already found.
        if (!file.ReadBytes(raw, NAMES_LINE_CAPACITY)) {
            error = -5;
            return false;
        }
        // The keyword chooses the code page in which the name is written;
        // a line without one is read as English text.
        const int language = KeywordLanguage(raw);
        CString line(DecodeCodePage(static_cast<UINT>(CodePageOfCharset(std::max(language, 0))), raw));
        if (IsPlcFileMarker(line))
            break;
        CString current = PlcQuotedText(line);
        if (language == 0)
            english = current;
        // The test for a language of at least 0 keeps a uiLanguage of -1 from matching lines
        // without a keyword. When a language occurs twice, the later line wins.
        if (language >= 0 && language == uiLanguage)
            selected = current;
    }
    // An empty name in the UI language counts as missing, so English replaces it as well.
    name = selected.empty() ? english : selected;
    if (name.empty()) {
        error = -5;
        return false;
    }
    return true;
}

CString ReadPlcFileHeader(CPlcFileStream& file, BYTE* plcTypeCode, std::vector<BYTE>* modelCodes,
                          std::vector<BYTE>* extraCodes, std::vector<BYTE>* aliasTypeCodes,
                          BYTE* optionByte15, BYTE* pbsEnabled, int uiLanguage, int* error)
{
    int scratchError = 0;
    // Absent optional outputs are replaced by local variables, so that the reader can work with
    // references and needs no null tests.
    int& err = error ? *error : scratchError;
    if (!plcTypeCode || !modelCodes || !extraCodes) {
        err = -7;
        return CString();
    }
    std::vector<BYTE> scratchAliases;
    BYTE scratchOption = 0;
    BYTE scratchPbs = 0;
    CHeaderReader reader(file, err);
    return reader.Read(*plcTypeCode, *modelCodes, *extraCodes, aliasTypeCodes ? *aliasTypeCodes : scratchAliases,
                       optionByte15 ? *optionByte15 : scratchOption, pbsEnabled ? *pbsEnabled : scratchPbs,
                       uiLanguage);
}

bool OpenPlcFileForHeader(const wchar_t* path, bool outputsGiven, size_t head, CPlcFileStream& file, int* error)
{
    // The order decides which reason is reported: with neither path nor outputs it is -3. The file
    // is opened only after both checks pass, and on success `error` is left as it was.
    const int reason = !path || !*path ? -3 : !outputsGiven ? -7 : !file.OpenStart(path, head) ? -2 : 0;
    if (reason != 0 && error)
        *error = reason;
    return reason == 0;
}

CString ReadPlcFileHeader(const wchar_t* path, BYTE* plcTypeCode, std::vector<BYTE>* modelCodes,
                          std::vector<BYTE>* extraCodes, std::vector<BYTE>* aliasTypeCodes,
                          BYTE* optionByte15, BYTE* pbsEnabled, int uiLanguage, int* error)
{
    CPlcFileStream file;
    // The required outputs are checked here too, before any file access.
    if (!OpenPlcFileForHeader(path, plcTypeCode && modelCodes && extraCodes, HEADER_READ_BYTES, file, error))
        return CString();
    return ReadPlcFileHeader(file, plcTypeCode, modelCodes, extraCodes, aliasTypeCodes, optionByte15, pbsEnabled,
                             uiLanguage, error);
}
