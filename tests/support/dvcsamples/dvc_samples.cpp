/*
 * Defines three sample PLC information files and writes them to a folder. Each sample function
 * fills a CDvcBuilder and pairs it with a file name; DvcSamples collects them, and WriteDvcSamples
 * has each builder write its own file. The samples use versions 0x200, 0x201 and 0x203, so between
 * them they cover device lines with and without the word base column, and files ending at section
 * 14 or 17.
 */
#include "tests/support/dvcsamples/dvc_samples.h"

namespace {

// The caller gives each address twice, as text for the file and as the packed value expected from
// it, and the two must agree. Partner code and word base keep their defaults of 0xFF and 0; kinds
// that need others are changed after the list is built.
DvcKind Kind(BYTE code, const char* name, BYTE dataType, int notation, const char* firstText, DWORD firstPacked,
             const char* lastText, DWORD lastPacked, int digits, BYTE flags = 0)
{
    DvcKind k;
    k.code = code;
    k.name = name;
    k.dataType = dataType;
    k.notation = notation;
    k.firstText = firstText;
    k.firstPacked = firstPacked;
    k.lastText = lastText;
    k.lastPacked = lastPacked;
    k.addressBytes = 2;
    k.digits = digits;
    k.flags = flags;
    return k;
}

std::vector<std::string> AllModelLines()
{
    std::vector<std::string> lines;
    const char* digits = "0123456789ABCDEF";
    // Gives 254 lines, "01" to "FE", leaving out 00 and FF. The high and low half of the code each
    // pick a digit: 0x1F gives '1' and 'F'.
    for (int code = 0x01; code <= 0xFE; ++code)
        lines.push_back(std::string{digits[code >> 4], digits[code & 15]});
    return lines;
}

DvcSample DisplaySample()
{
    CDvcBuilder b;
    // Below 0x201 the device lines have no word base column, and the file ends at section 14.
    b.version = 0x200;
    b.plcType = 24;
    b.modelLines = AllModelLines();
    b.names = {{"English", L"Display internal memory", ""},
               {"Japanese", L"\u8868\u793A\u5668\u5185\u90E8\u30E1\u30E2\u30EA", ""},
               {"German", L"Interner Speicher des Ger\u00E4ts", ""}};
    b.unitCaption = "Display";
    b.modelTextsA = {{0x31, "Internal"}};
    b.kinds = {
        Kind(0x00, "$U", 2, 0, "0", 0, "65535", 65535, 5, 0x02),
        Kind(0x01, "$S", 2, 0, "0", 0, "2047", 2047, 4),
        Kind(0x02, "$L", 4, 0, "0", 0, "2047", 2047, 4),
        Kind(0x03, "$M", 0, 0, "0", 0, "8191", 8191, 4),
        Kind(0x04, "$T", 3, 0, "0", 0, "1023", 1023, 4),
        // What the memory editor's device entry offers: common word kinds
        // (flag 0x04) with decimal and hexadecimal addresses, one hidden
        // (0x08), one running past the four digits of its text commands,
        // and a word kind that is not common.
        Kind(0xA6, "WD", 2, 0, "0", 0, "9999", 9999, 4, 0x04),
        Kind(0xA7, "WH", 2, 1, "0", 0, "FFF", 0xFFF, 3, 0x04),
        Kind(0xA8, "WS", 2, 0, "0", 0, "99", 99, 2, 0x04 | 0x08),
        Kind(0xA9, "WL", 2, 0, "0", 0, "19999", 19999, 5, 0x04),
        Kind(0xAA, "WN", 2, 0, "0", 0, "999", 999, 3),
    };
    // The codes are hexadecimal text and refer to the kinds above: 00 is $U and 03 is $M.
    b.defaults = {{"00", "0"}, {"03", "0"}};
    return {"ZD_DISPLAY.DVC", b};
}

DvcSample LinkSample()
{
    CDvcBuilder b;
    // The lowest version with the word base column; the file still ends at section 14.
    b.version = 0x201;
    b.plcType = 1;
    b.modelLines = AllModelLines();
    b.names = {{"English", L"ZD Link PLC", ""}, {"Japanese", L"ZD\u30EA\u30F3\u30AF PLC", ""}};
    b.stationSetting = "0,10,0,31";
    b.kinds = {
        Kind(0x10, "DM", 2, 0, "0", 0, "32767", 32767, 5),
        Kind(0x11, "EM", 2, 0, "0", 0, "65535", 65535, 5),
        // Notation 3: decimal channel and one hexadecimal bit digit.
        Kind(0x12, "CR", 0, 3, "0", 0, "399F", 399 * 16 + 15, 0),
    };
    // Index 2 is CR, so inserting a kind before it would move the partner to another one. The
    // partner 0x10 is DM, and with data type 0 the column reads 1000.
    b.kinds[2].partnerCode = 0x10;
    b.defaults = {{"10", "0"}, {"12", "0"}};
    return {"ZD_LINK.DVC", b};
}

DvcSample SerialSample()
{
    CDvcBuilder b;
    // At this version the file runs through section 17, so modelTextsC and pbsEnabled are written
    // too.
    b.version = 0x203;
    b.plcType = 16;
    b.modelLines = AllModelLines();
    b.names = {{"English", L"ZD Serial PLC", ""},
               {"Japanese", L"ZD\u30B7\u30EA\u30A2\u30EB PLC", ""},
               {"German", L"ZD Serielle Steuerung", ""}};
    // Written in hexadecimal as "18", the same code that DisplaySample uses as its plcType.
    b.extraCodes = {24};
    // The packed value follows the notation. X and Y with notation 2 are octal: 777 is 0x1FF, or
    // 511. R with notation 3 has a decimal channel and one hexadecimal digit: 99F is 99 * 16 + 15
    // = 1599.
    b.kinds = {
        Kind(0x1A, "D", 2, 0, "0", 0, "9999", 9999, 4, 0x02),
        Kind(0x1B, "W", 2, 1, "0", 0, "1FFF", 0x1FFF, 4),
        Kind(0x01, "M", 0, 0, "0", 0, "8191", 8191, 4),
        Kind(0x02, "X", 0, 2, "0", 0, "777", 0x1FF, 3),
        Kind(0x03, "Y", 0, 2, "0", 0, "777", 0x1FF, 3),
        Kind(0x04, "R", 3, 3, "0", 0, "99F", 99 * 16 + 15, 0),
        Kind(0x05, "TN", 2, 0, "0", 0, "511", 511, 3),
        Kind(0x06, "ZR", 4, 0, "0", 0, "65535", 65535, 5),
        Kind(0x07, "B", 0, 1, "0", 0, "1FFF", 0x1FFF, 4, 0x08),
        Kind(0x20, "PD", 2, 53, "0", 0, "9999", 9999, 4),
        Kind(0x21, "SD", 2, 55, "0", 0, "9999", 9999, 4),
        Kind(255, "PB", 2, 0, "1", 1, "468", 468, 0),
        Kind(254, "S", 2, 0, "1", 1, "16", 16, 0),
    };
    // Index 8 is B, and its partner 0x1B is the word kind W; keep the index in step with the list
    // above.
    b.kinds[8].partnerCode = 0x1B;
    // Written in decimal, as 8192.
    b.kinds[8].wordBase = 0x2000;
    // Each block puts its model code line first and its kinds after it, all in section 13.
    b.modelBlocks = {
        {"31", {Kind(0x30, "HR", 2, 0, "0", 0, "999", 999, 3)}},
        {"20", {Kind(0x31, "HX", 2, 1, "0", 0, "3FF", 0x3FF, 3)}},
    };
    b.defaults = {{"1A", "0"}, {"01", "0"}};
    b.modelTextsC = {{0x31, "Serial"}};
    b.pbsEnabled = "1";
    return {"ZD_SERIAL.DVC", b};
}

}  // namespace

std::vector<DvcSample> DvcSamples()
{
    return {DisplaySample(), LinkSample(), SerialSample()};
}

bool WriteDvcSamples(const std::filesystem::path& folder)
{
    std::error_code error;
    // The error is not checked here: if the folder could not be made, the first WriteFile fails
    // and the result is false.
    std::filesystem::create_directories(folder, error);
    // Stops at the first file that fails; those written before it stay in the folder.
    for (const DvcSample& sample : DvcSamples())
        if (!sample.builder.WriteFile(folder / sample.fileName))
            return false;
    return true;
}
