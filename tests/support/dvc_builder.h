// Builds synthetic PLC information files (.DVC) for tests, demos and
// benchmarks: a well-formed file by default, with switches that damage it
// in the ways real files go wrong. Every value is written from what the
// test gives; nothing is taken from the project's own formatters.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/wintypes.h"

// One device line of sections 12 and 13. The address texts are written to
// the file; the packed values are what the loader is expected to make of
// them, given by the test.
struct DvcKind {
    BYTE code = 0;
    BYTE partnerCode = 0xFF;
    BYTE dataType = 2;
    std::string name;
    int notation = 0;
    std::string firstText = "0";
    DWORD firstPacked = 0;
    std::string lastText = "0";
    DWORD lastPacked = 0;
    int wordBase = 0;
    int addressBytes = 2;
    int digits = 0;
    BYTE flags = 0;
    // Written after the last column (for example ",junk").
    std::string trailing;
    // When not empty, written in place of the whole line.
    std::string rawLine;
};

// A model block of section 13: its two-character model-code line and the
// kinds that follow it.
struct DvcModelBlock {
    std::string modelLine;
    std::vector<DvcKind> kinds;
};

// A code and text line of sections 10, 11 and 16.
struct DvcCodeText {
    BYTE code = 0;
    std::string text;
};

// A default-device line of section 14.
struct DvcDefault {
    std::string code;
    std::string address;
};

// A names line of section 4: the keyword and the name, encoded in the code
// page of the keyword's language (keywords outside the language list: 1252).
// When `raw` is not empty it is written instead, byte for byte.
struct DvcName {
    std::string keyword;
    std::wstring name;
    std::string raw;
};

class CDvcBuilder {
public:
    CDvcBuilder();

    // Content, section by section.
    std::string title;                       // title section, first line; empty: no title line
    WORD version = 0x203;                    // section 1, written as "%X"
    std::string versionLine;                 // when not empty, replaces the version line
    BYTE plcType = 0x10;                     // section 2, first line
    std::vector<BYTE> aliasTypes;            // section 2, further lines
    std::vector<std::string> modelLines;     // section 3, as written ("31" or "31,comment")
    std::vector<DvcName> names;              // section 4
    std::vector<BYTE> extraCodes;            // section 5
    std::string numberSetting1 = "0,10,0,63";  // sections 6 to 8, first lines
    std::string numberSetting2 = "0,10,0,63";
    std::string stationSetting = "0,10,0,31";
    std::string unitCaption = "PLC";         // section 9, written between double quotes
    std::vector<DvcCodeText> modelTextsA;    // section 10
    std::vector<DvcCodeText> modelTextsB;    // section 11
    std::vector<DvcKind> kinds;              // section 12 (codes 255 and 254: the PB and S lines)
    std::vector<DvcModelBlock> modelBlocks;  // section 13
    std::vector<DvcDefault> defaults;        // section 14
    std::string optionByte15 = "00";         // section 15 (version 0x202 and later), as written
    std::vector<DvcCodeText> modelTextsC;    // section 16 (version 0x202 and later)
    std::string pbsEnabled = "1";            // section 17 (version 0x203 and later), as written

    // Damage switches.
    bool crlf = false;                       // CR LF line ends instead of LF
    bool finalLineBreak = true;              // false: the last line has no line end
    int lastSection = 0;                     // 0: by the version (14, 16 or 17)
    std::map<int, std::string> markerText;   // replaces the marker of a section
    std::set<int> omittedMarkers;            // sections written without their marker
    std::map<int, std::vector<std::string>> extraLines;  // raw lines at the end of a section (0 = title)
    std::set<int> blankLineAfter;            // an empty line at the end of a section

    // Lines of sections 0 (title) to 17, markers not included.
    std::vector<std::vector<std::string>> Sections() const;
    std::string Build() const;
    // Writes Build() to a file; false when it cannot be written.
    bool WriteFile(const std::filesystem::path& path) const;

    // The device line of a kind as this file's version writes it.
    std::string KindLine(const DvcKind& kind) const;
};

// The code page in which a names keyword's language is written.
UINT DvcNameCodePage(const std::string& keyword);
