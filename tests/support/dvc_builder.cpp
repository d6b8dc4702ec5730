/*
 * Turns the builder's public fields into the bytes of a .DVC file. Sections lays out the lines of
 * all 18 sections whatever the version, with KindLine writing the device lines; Build then picks
 * how many sections to write and puts in markers and line ends, and WriteFile stores the result.
 * The damage switches act at two levels: added lines in Sections; markers, line ends and the last
 * section in Build.
 */
#include "tests/support/dvc_builder.h"

#include <cstdio>
#include <fstream>

#include "platform/codepage/codepage.h"

namespace {

// The width is a minimum: 0xA gives "0A", while 0x203 with width 1 gives "203".
std::string Hex(unsigned value, int width = 2)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", width, value);
    return text;
}

std::string CodeTextLine(const DvcCodeText& entry)
{
    return Hex(entry.code) + ",\"" + entry.text + "\"";
}

}  // namespace

UINT DvcNameCodePage(const std::string& keyword)
{
    static const std::map<std::string, UINT> codePages = {
        {"English", 1252}, {"Japanese", 932}, {"Simplified Chinese", 936}, {"Traditional Chinese", 950},
        {"Korean", 949},   {"Thai", 874},     {"Turkish", 1254},           {"German", 850},
        {"Italian", 850},  {"Spanish", 850},  {"French", 850},
    };
    auto found = codePages.find(keyword);
    return found == codePages.end() ? 1252 : found->second;
}

CDvcBuilder::CDvcBuilder() : title("TARVO PLC Information File"), modelLines{"31"}, names{{"English", L"Test PLC", ""}} {}

// At version 0x201, a kind with code 0x10, name DM, last address 32767 and 5 digits gives
// 10,FF02,"DM",0,0,32767,0,2,5,00. The second column packs the partner code (FF: the default)
// above the data type. The packed addresses are not written; they serve the test as expected
// values.
std::string CDvcBuilder::KindLine(const DvcKind& kind) const
{
    if (!kind.rawLine.empty())
        return kind.rawLine;
    std::string line = Hex(kind.code) + "," + Hex(kind.partnerCode * 256u + kind.dataType, 4) + ",\"" + kind.name +
                       "\"," + std::to_string(kind.notation) + "," + kind.firstText + "," + kind.lastText + ",";
    // The word base column exists from version 0x201 on; older files go straight from the last
    // address to the address bytes.
    if (version >= 0x201)
        line += std::to_string(kind.wordBase) + ",";
    line += std::to_string(kind.addressBytes) + "," + std::to_string(kind.digits) + "," + Hex(kind.flags);
    return line + kind.trailing;
}

std::vector<std::vector<std::string>> CDvcBuilder::Sections() const
{
    // Indexed by section number, with 0 for the title.
    std::vector<std::vector<std::string>> s(18);
    if (!title.empty())
        s[0].push_back(title);
    s[1].push_back(versionLine.empty() ? Hex(version, 1) : versionLine);
    s[2].push_back(Hex(plcType));
    for (BYTE alias : aliasTypes)
        s[2].push_back(Hex(alias));
    s[3] = modelLines;
    for (const DvcName& name : names) {
        if (!name.raw.empty())
            s[4].push_back(name.raw);
        else
            s[4].push_back(name.keyword + ",\"" + EncodeCodePage(DvcNameCodePage(name.keyword), name.name) + "\"");
    }
    for (BYTE code : extraCodes)
        s[5].push_back(Hex(code));
    s[6].push_back(numberSetting1);
    s[7].push_back(numberSetting2);
    s[8].push_back(stationSetting);
    s[9].push_back("\"" + unitCaption + "\"");
    for (const DvcCodeText& entry : modelTextsA)
        s[10].push_back(CodeTextLine(entry));
    for (const DvcCodeText& entry : modelTextsB)
        s[11].push_back(CodeTextLine(entry));
    for (const DvcKind& kind : kinds)
        s[12].push_back(KindLine(kind));
    for (const DvcModelBlock& block : modelBlocks) {
        s[13].push_back(block.modelLine);
        for (const DvcKind& kind : block.kinds)
            s[13].push_back(KindLine(kind));
    }
    for (const DvcDefault& entry : defaults)
        s[14].push_back(entry.code + ",\"" + entry.address + "\"");
    s[15].push_back(optionByte15);
    for (const DvcCodeText& entry : modelTextsC)
        s[16].push_back(CodeTextLine(entry));
    s[17].push_back(pbsEnabled);
    // Added after the regular lines of every section are in place, so they come last; section
    // numbers outside 0 to 17 are ignored.
    for (const auto& [section, lines] : extraLines)
        if (section >= 0 && section < 18)
            s[section].insert(s[section].end(), lines.begin(), lines.end());
    // Follows the extra lines, so the empty line ends its section even when both switches name it.
    for (int section : blankLineAfter)
        if (section >= 0 && section < 18)
            s[section].push_back("");
    return s;
}

std::string CDvcBuilder::Build() const
{
    // A lastSection of 0 stands for "by the version", so a file cannot be cut down to its title
    // alone this way.
    int last = lastSection;
    if (last == 0)
        last = version >= 0x203 ? 17 : version >= 0x202 ? 16 : 14;
    const std::string lineEnd = crlf ? "\r\n" : "\n";
    std::vector<std::vector<std::string>> sections = Sections();
    std::string file;
    for (int section = 0; section <= last && section < 18; ++section) {
        // The title has no marker. Without its marker, a section's lines run on directly from the
        // section before.
        if (section > 0 && !omittedMarkers.count(section)) {
            auto marker = markerText.find(section);
            file += (marker != markerText.end() ? marker->second : ";<" + std::to_string(section) + ">") + lineEnd;
        }
        for (const std::string& line : sections[section])
            file += line + lineEnd;
    }
    // Drops exactly one line end, two bytes with crlf and one without.
    if (!finalLineBreak && file.size() >= lineEnd.size())
        file.resize(file.size() - lineEnd.size());
    return file;
}

bool CDvcBuilder::WriteFile(const std::filesystem::path& path) const
{
    // Binary, so that the line ends chosen in Build and the code page bytes reach the file
    // unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string bytes = Build();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
