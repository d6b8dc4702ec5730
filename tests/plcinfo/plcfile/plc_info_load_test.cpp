/*
 * Builds device table files with CDvcBuilder, loads them into a CPlcInfo through LoadDeviceTable
 * and compares the result with values worked out by hand. The kind helpers produce DvcKind records
 * that serve twice: the builder turns them into text columns, and ExpectKind checks the loaded
 * entries against their packed values. The fixture's Load writes one file per call into a
 * temporary folder, so loading twice into the same CPlcInfo also tests a reload. Refused files are
 * judged by the return value together with lastError. The last test needs no file and covers the
 * setters that copy lists into a CPlcInfo and its units.
 */
#include "plcinfo/plcfile/plc_info_load.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/plcinfo/plcfile/temp_folder.h"
#include "tests/support/non_ascii_name.h"
#include "tests/support/dvc_builder.h"

namespace {

// Kinds of the common table, each with its address texts and the packed
// values they stand for in its notation.
DvcKind WordKind(BYTE code, const char* name)
{
    // The packed values are written out by hand rather than computed from the texts, so a wrong
    // conversion in the loader cannot hide. In notation 0 the text is plain decimal, and "1023"
    // packs to 1023.
    DvcKind k;
    k.code = code;
    k.dataType = 2;
    k.name = name;
    k.notation = 0;
    k.firstText = "0";
    k.firstPacked = 0;
    k.lastText = "1023";
    k.lastPacked = 1023;
    k.addressBytes = 2;
    k.digits = 4;
    return k;
}

// A kind with a value other than zero in the partner, word base and flags columns, so a column
// that is dropped or shifted shows up in ExpectKind. Its addresses are hexadecimal: "1FF" packs to
// 0x1FF.
DvcKind HexBitKind()
{
    DvcKind k;
    k.code = 0x03;
    k.partnerCode = 0x1A;
    k.dataType = 0;
    k.name = "X";
    k.notation = 1;
    k.firstText = "10";
    k.firstPacked = 0x10;
    k.lastText = "1FF";
    k.lastPacked = 0x1FF;
    k.wordBase = 4096;
    k.addressBytes = 3;
    k.digits = 3;
    k.flags = 0x41;
    return k;
}

// Addresses are octal here: "777" is 7 * 64 + 7 * 8 + 7 = 511, which is 0x1FF.
DvcKind OctalKind()
{
    DvcKind k;
    k.code = 0x05;
    k.dataType = 1;
    k.name = "Y";
    k.notation = 2;
    k.firstText = "0";
    k.firstPacked = 0;
    k.lastText = "777";
    k.lastPacked = 0x1FF;
    k.flags = 0x08;
    return k;
}

// Notation 3: decimal digits followed by one hexadecimal digit.
DvcKind SplitKind()
{
    DvcKind k;
    k.code = 0x07;
    k.dataType = 3;
    k.name = "R";
    k.notation = 3;
    k.firstText = "0";
    k.firstPacked = 0;
    k.lastText = "12F";
    // The digits before the last one count in tens and the last one in sixteenths: "12F" is 12 *
    // 16 + 15 = 207, where plain hexadecimal would give 0x12F = 303.
    k.lastPacked = 12 * 16 + 15;
    return k;
}

// A kind of a PB or S notation; notations 54, 57 and 60 need a "." in
// their addresses.
DvcKind PrefixedKind(BYTE code, const char* name, int notation, const char* firstText, DWORD firstPacked,
                     const char* lastText, DWORD lastPacked)
{
    // Data type, address bytes and digits come from WordKind; the caller must pass address texts
    // and packed values that agree in the given notation. In notation 54 "99.F" packs to 99 * 16 +
    // 15 = 1599, in notation 60 "9A.F" packs to 0x9AF.
    DvcKind k = WordKind(code, name);
    k.notation = notation;
    k.firstText = firstText;
    k.firstPacked = firstPacked;
    k.lastText = lastText;
    k.lastPacked = lastPacked;
    return k;
}

// In the common table a line with code 255 or 254 sets the name and range of PB or S instead of
// adding a kind. The packed values stay those of WordKind, 0 and 1023, whatever texts are passed,
// so the result does not suit ExpectKind.
DvcKind PrefixLine(BYTE code, const char* name, const char* first, const char* last)
{
    DvcKind k = WordKind(code, name);
    k.firstText = first;
    k.lastText = last;
    return k;
}

// Compares the columns of a device line. pbsFirst and pbsLast are left out because they derive
// from the prefix lines, and PbAndSRanges checks them itself. Below version 0x201 the file has no
// word base column, so 0 is expected whatever the record says.
void ExpectKind(const DvcKind& want, const DeviceKindEntry& got, int version = 0x203)
{
    SCOPED_TRACE("kind " + want.name);
    EXPECT_EQ(want.code, got.code);
    EXPECT_EQ(want.partnerCode, got.partnerCode);
    EXPECT_EQ(want.dataType, got.dataType);
    // Widening char by char is right for ASCII names alone, so the kinds in these tests keep to
    // ASCII.
    EXPECT_EQ(std::wstring(want.name.begin(), want.name.end()), std::wstring(got.name));
    EXPECT_EQ(want.notation, got.notation);
    EXPECT_EQ(want.firstPacked, got.firstAddress);
    EXPECT_EQ(want.lastPacked, got.lastAddress);
    EXPECT_EQ(version >= 0x201 ? want.wordBase : 0, got.wordBase);
    EXPECT_EQ(want.addressBytes, got.addressBytes);
    EXPECT_EQ(want.digits, got.digits);
    EXPECT_EQ(want.flags, got.flags);
}

// Gives the names in table order, so one comparison covers which kinds were loaded, how many there
// are and their order.
std::vector<std::wstring> KindNames(const CPlcInfo& info)
{
    std::vector<std::wstring> names;
    for (const DeviceKindEntry& kind : info.deviceKinds)
        names.push_back(kind.name.Str());
    return names;
}

using Names = std::vector<std::wstring>;

// Each test gets its own fixture object and therefore its own temporary folder.
class PlcInfoLoad : public testing::Test {
protected:
    // The file name is the same on each call, so a later call in a test overwrites the earlier
    // file. The write is checked with EXPECT_TRUE because the ASSERT macros need a function that
    // returns void; a failed write is reported and the load still runs.
    bool Load(CPlcInfo& info, const CDvcBuilder& builder, BYTE plcType = 0x10, BYTE model = 0x31)
    {
        std::filesystem::path path = m_folder.Path("test.dvc");
        EXPECT_TRUE(builder.WriteFile(path));
        return info.LoadDeviceTable(plcType, model, path.wstring().c_str(), L"Test PLC");
    }

    CTempFolder m_folder;
};

// Paths are wide everywhere: a folder named outside ASCII loads like any.
TEST_F(PlcInfoLoad, FromFolderWithNonAsciiName)
{
    const std::filesystem::path folder = m_folder.Root() / NON_ASCII_NAME_UTF8;
    std::filesystem::create_directories(folder);
    CDvcBuilder b;
    b.kinds = {WordKind(0x1A, "W")};
    ASSERT_TRUE(b.WriteFile(folder / "test.dvc"));
    CPlcInfo info;
    ASSERT_TRUE(info.LoadDeviceTable(0x10, 0x31, WideNonAsciiPath(m_folder.Root(), L"test.dvc").c_str(), L"Test PLC"))
        << "lastError " << info.lastError;
    EXPECT_EQ((Names{L"W"}), KindNames(info));
}

// Fills each section with values that differ from the defaults and loads the file with LF and with
// CR LF line ends, since both must give the same result.
TEST_F(PlcInfoLoad, LoadsEverySection)
{
    CDvcBuilder b;
    b.extraCodes = {0x18, 0x08};
    // The fields are mode, radix, lowest and highest value. The mode is hexadecimal whatever the
    // radix is, and the two limits are read in the radix: "FF" in radix 16 is 255.
    b.numberSetting1 = "1F,16,0,FF";
    // The mode keeps its low byte, so 0x102 becomes 0x02. In radix 8 the highest value "17" is 15.
    b.numberSetting2 = "0x102,8,7,17";
    // Blanks around the fields must not matter, although the number parser by itself refuses a
    // trailing blank.
    b.stationSetting = " 2 , 10 , 1 , 31 ";
    b.unitCaption = "Unit";
    b.modelTextsA = {{0x31, "first"}, {0x32, "second"}};
    b.modelTextsB = {{0x40, "b"}};
    b.modelTextsC = {{0x31, "c"}};
    b.kinds = {WordKind(0x1A, "W"), HexBitKind(), OctalKind(), SplitKind()};
    // The address is read in the notation of the kind that has the same code: "100" is decimal for
    // W and gives 100, "1F" is hexadecimal for X and gives 0x1F.
    b.defaults = {{"1A", "100"}, {"03", "1F"}};
    b.optionByte15 = "1C";
    b.pbsEnabled = "1";
    for (bool crlf : {false, true}) {
        b.crlf = crlf;
        CPlcInfo info;
        ASSERT_TRUE(Load(info, b, 0x10, 0x31)) << "lastError " << info.lastError;
        EXPECT_EQ(0x10, info.plcType);
        EXPECT_EQ(L"Test PLC", info.plcName);
        EXPECT_EQ(0x31, info.modelCode);
        EXPECT_EQ((std::vector<BYTE>{0x18, 0x08}), info.extraCodes);
        EXPECT_EQ(0x1F, info.numberSetting1.mode);
        EXPECT_EQ(16, info.numberSetting1.radix);
        EXPECT_EQ(0, info.numberSetting1.minValue);
        EXPECT_EQ(255, info.numberSetting1.maxValue);
        EXPECT_EQ(0x02, info.numberSetting2.mode);
        EXPECT_EQ(8, info.numberSetting2.radix);
        EXPECT_EQ(7, info.numberSetting2.minValue);
        EXPECT_EQ(15, info.numberSetting2.maxValue);
        EXPECT_EQ(2, info.stationSetting.mode);
        EXPECT_EQ(1, info.stationSetting.minValue);
        EXPECT_EQ(31, info.stationSetting.maxValue);
        EXPECT_EQ(L"Unit", info.unitCaption);
        EXPECT_EQ((std::vector<BYTE>{0x31, 0x32}), info.modelTextsA.codes);
        ASSERT_EQ(2u, info.modelTextsA.texts.size());
        EXPECT_EQ(L"second", info.modelTextsA.texts[1]);
        EXPECT_EQ((std::vector<BYTE>{0x40}), info.modelTextsB.codes);
        ASSERT_EQ(1u, info.modelTextsC.texts.size());
        EXPECT_EQ(L"c", info.modelTextsC.texts[0]);
        ASSERT_EQ(4u, info.deviceKinds.size());
        for (size_t i = 0; i < b.kinds.size(); ++i)
            ExpectKind(b.kinds[i], info.deviceKinds[i]);
        EXPECT_EQ(0x1A, info.defaultDevices.codes[0]);
        EXPECT_EQ(100, info.defaultDevices.addresses[0]);
        EXPECT_EQ(0x03, info.defaultDevices.codes[1]);
        EXPECT_EQ(0x1F, info.defaultDevices.addresses[1]);
        EXPECT_EQ(0x1C, info.optionByte15);
        EXPECT_EQ(1, info.pbsEnabled);
    }
}

// Shows how far a setting line is read. The first empty or absent field after the mode ends it,
// and the values from there on keep their defaults: radix 10, lowest 0, highest 63.
TEST_F(PlcInfoLoad, NumberSettingLines)
{
    struct Case {
        const char* line;
        // The initializers follow the member order mode, highest, lowest, radix, which is not the
        // column order of the line.
        NumberSetting want;
    };
    // With radix 0 the prefix chooses the base, so "0x10" is 16 and "010" is 8; a lowest value
    // above the highest is accepted. In "5,8,,2" the radix 8 is taken, the empty third field stops
    // the reading and the 2 is not used. A fifth field is ignored.
    const Case cases[] = {
        {"1F,16,0,FF", {0x1F, 255, 0, 16}},
        {"3,0,0x10,010", {3, 8, 16, 0}},
        {"5", {5, 63, 0, 10}},
        {"5,,1,2", {5, 63, 0, 10}},
        {"5,8,,2", {5, 63, 0, 8}},
        {"0,10,-5,20,ignored", {0, 20, -5, 10}},
    };
    for (const Case& c : cases) {
        CDvcBuilder b;
        b.numberSetting2 = c.line;
        CPlcInfo info;
        // Start from other values: a reload resets the settings first.
        info.numberSetting2 = {9, 9, 9, 9};
        ASSERT_TRUE(Load(info, b)) << c.line;
        EXPECT_EQ(c.want.mode, info.numberSetting2.mode) << c.line;
        EXPECT_EQ(c.want.maxValue, info.numberSetting2.maxValue) << c.line;
        EXPECT_EQ(c.want.minValue, info.numberSetting2.minValue) << c.line;
        EXPECT_EQ(c.want.radix, info.numberSetting2.radix) << c.line;
    }
    // Displays of series 2, 6 and 7 take no mode for the first setting.
    CDvcBuilder b;
    // The same line is loaded for model 0x25, which is series 2, and for 0x31, so the differing
    // mode can come from the model code alone.
    b.numberSetting1 = "3,10,0,63";
    CPlcInfo info;
    ASSERT_TRUE(Load(info, b, 0x10, 0x25));
    EXPECT_EQ(0, info.numberSetting1.mode);
    ASSERT_TRUE(Load(info, b, 0x10, 0x31));
    EXPECT_EQ(3, info.numberSetting1.mode);
}

// A device line has nine columns in version 0x200 and ten from 0x201 on, where the word base is
// inserted as the seventh. Reading a line by the wrong count would shift address bytes, digits and
// flags.
TEST_F(PlcInfoLoad, DeviceLinesByVersion)
{
    {
        SCOPED_TRACE("version 0x200: no word-base column");
        CDvcBuilder b;
        b.version = 0x200;
        b.kinds = {HexBitKind()};
        CPlcInfo info;
        ASSERT_TRUE(Load(info, b));
        ASSERT_EQ(1u, info.deviceKinds.size());
        ExpectKind(b.kinds[0], info.deviceKinds[0], 0x200);
    }
    {
        SCOPED_TRACE("version 0x200 with ten columns: the tenth is ignored");
        CDvcBuilder b;
        b.version = 0x200;
        DvcKind k = HexBitKind();
        k.trailing = ",77";
        b.kinds = {k};
        CPlcInfo info;
        ASSERT_TRUE(Load(info, b));
        ASSERT_EQ(1u, info.deviceKinds.size());
        ExpectKind(k, info.deviceKinds[0], 0x200);
    }
    {
        SCOPED_TRACE("version 0x201: the seventh column is the word base");
        CDvcBuilder b;
        b.version = 0x201;
        b.kinds = {HexBitKind()};
        // Columns behind the tenth are ignored, even one with double quotes, which must not be
        // taken for the name.
        b.kinds[0].trailing = ",junk,\"more\"";
        CPlcInfo info;
        ASSERT_TRUE(Load(info, b));
        ASSERT_EQ(1u, info.deviceKinds.size());
        ExpectKind(b.kinds[0], info.deviceKinds[0], 0x201);
    }
    {
        SCOPED_TRACE("version 0x201 with nine columns: the line is skipped");
        CDvcBuilder b;
        b.version = 0x201;
        // This copy serves to format a line in the nine column form of version 0x200, while the
        // file itself stays at 0x201.
        CDvcBuilder old = b;
        old.version = 0x200;
        b.kinds = {WordKind(0x1A, "W")};
        b.kinds[0].rawLine = old.KindLine(HexBitKind());
        // The good line after the short one shows that skipping drops one line and not the rest of
        // the section.
        b.kinds.push_back(WordKind(0x1B, "D"));
        CPlcInfo info;
        ASSERT_TRUE(Load(info, b));
        EXPECT_EQ(Names{L"D"}, KindNames(info));
    }
}

// A bad device line costs just that line, unlike a bad code in the sections with lists of codes,
// where the load fails. Good kinds stand before and after the bad lines, so a half filled entry or
// a shifted index would be noticed.
TEST_F(PlcInfoLoad, BadDeviceLinesAreSkippedWithoutShiftingLaterKinds)
{
    CDvcBuilder b;
    DvcKind first = WordKind(0x1A, "W");
    DvcKind last = HexBitKind();
    const char* const badLines[] = {
        "1B,,\"D\",0,0,99,0,2,4,00",           // empty type column
        "1B,0002,\"D\",0,0,99,0,2,4",          // a column missing
        "1B,0002,D,0,0,99,0,2,4,00",           // name without double quotes
        "1B,0002,\"D,0,0,99,0,2,4,00",         // a single double quote
        "1BZ,0002,\"D\",0,0,99,0,2,4,00",      // code not wholly hexadecimal
        "1B,0002,\"D\",0x,0,99,0,2,4,00",      // notation not decimal
        "1B,0002,\"D\",0,0,1A,0,2,4,00",       // an address the notation refuses
        "1B,0002,\"D\",0,0,99,w,2,4,00",       // word base not decimal
        "1B,0002,\"D\",0,0,99,0,2,4,0G",       // flags not hexadecimal
        "no commas at all",
    };
    b.kinds.push_back(first);
    for (const char* line : badLines) {
        DvcKind bad;
        bad.rawLine = line;
        b.kinds.push_back(bad);
    }
    b.kinds.push_back(last);
    CPlcInfo info;
    ASSERT_TRUE(Load(info, b));
    ASSERT_EQ(2u, info.deviceKinds.size());
    ExpectKind(first, info.deviceKinds[0]);
    ExpectKind(last, info.deviceKinds[1]);

    // Fields are trimmed; an empty name between quotes is a name.
    CDvcBuilder spaced;
    DvcKind blank;
    // The second column holds two bytes in one hexadecimal number: "0102" is partner code 0x01 and
    // data type 0x02.
    blank.rawLine = " 1C , 0102 , \"\" , 0 , 5 , 10 , 0 , 2 , 0 , 04 ";
    spaced.kinds = {blank};
    // The same object is loaded again, so the count of one also shows that the two earlier kinds
    // are gone.
    ASSERT_TRUE(Load(info, spaced));
    ASSERT_EQ(1u, info.deviceKinds.size());
    EXPECT_EQ(0x1C, info.deviceKinds[0].code);
    EXPECT_EQ(0x01, info.deviceKinds[0].partnerCode);
    EXPECT_EQ(0x02, info.deviceKinds[0].dataType);
    EXPECT_EQ(L"", info.deviceKinds[0].name);
    EXPECT_EQ(5u, info.deviceKinds[0].firstAddress);
    EXPECT_EQ(10u, info.deviceKinds[0].lastAddress);
    EXPECT_EQ(0x04, info.deviceKinds[0].flags);
}

// Kinds in notations 52, 53 and 54 take the PB range and those in 56 and 60 the S range; a kind
// outside these, such as W, gets -1 for both ends. The ranges can be assigned only once the prefix
// lines are known, and those may come last.
TEST_F(PlcInfoLoad, PbAndSRanges)
{
    CDvcBuilder b;
    b.kinds = {PrefixedKind(0x20, "PW", 53, "0", 0, "99", 99), PrefixedKind(0x21, "SW", 56, "10", 0x10, "99", 0x99),
               WordKind(0x1A, "W"),
               // The prefix lines may follow the kinds they apply to.
               PrefixLine(255, "BLK", "1", "200"), PrefixLine(254, "ST", "2", "8")};
    // The kinds of a matching model block follow the common ones in the table and take their
    // ranges from the same prefix lines.
    b.modelBlocks = {{"31",
                      {PrefixedKind(0x22, "MP", 52, "0", 0, "12F", 12 * 16 + 15),
                       PrefixedKind(0x23, "MS", 60, "0.0", 0, "9A.F", 0x9AF)}}};
    CPlcInfo info;
    ASSERT_TRUE(Load(info, b, 0x10, 0x31));
    EXPECT_EQ(L"BLK", info.pbName);
    EXPECT_EQ(1, info.pbFirst);
    EXPECT_EQ(200, info.pbLast);
    EXPECT_EQ(L"ST", info.sName);
    EXPECT_EQ(2, info.sFirst);
    EXPECT_EQ(8, info.sLast);
    struct Want {
        const wchar_t* name;
        int first;
        int last;
    };
    const Want want[] = {{L"PW", 1, 200}, {L"SW", 2, 8}, {L"W", -1, -1}, {L"MP", 1, 200}, {L"MS", 2, 8}};
    ASSERT_EQ(std::size(want), info.deviceKinds.size());
    // These pointers reach into the builder's vectors and are valid only until the vectors are
    // reassigned further down.
    const DvcKind* kinds[] = {&b.kinds[0], &b.kinds[1], &b.kinds[2], &b.modelBlocks[0].kinds[0],
                              &b.modelBlocks[0].kinds[1]};
    for (size_t i = 0; i < std::size(want); ++i) {
        ExpectKind(*kinds[i], info.deviceKinds[i]);
        EXPECT_EQ(want[i].first, info.deviceKinds[i].pbsFirst) << want[i].name;
        EXPECT_EQ(want[i].last, info.deviceKinds[i].pbsLast) << want[i].name;
    }

    // Without prefix lines the defaults stand; zero addresses and an empty
    // name leave them alone.
    b.kinds = {PrefixedKind(0x20, "PW", 54, "0.0", 0, "99.F", 99 * 16 + 15), PrefixLine(255, "", "0", "300"),
               PrefixLine(254, "", "0", "0")};
    b.modelBlocks.clear();
    ASSERT_TRUE(Load(info, b));
    // Each value is judged by itself: the line for 255 has first address 0 and last address 300,
    // so the first stays 1 and the last becomes 300. The name is PB again although the previous
    // load had set BLK, so a reload starts from the defaults.
    EXPECT_EQ(L"PB", info.pbName);
    EXPECT_EQ(1, info.pbFirst);
    EXPECT_EQ(300, info.pbLast);
    EXPECT_EQ(L"S", info.sName);
    EXPECT_EQ(1, info.sFirst);
    EXPECT_EQ(16, info.sLast);
    ASSERT_EQ(1u, info.deviceKinds.size());
    EXPECT_EQ(300, info.deviceKinds[0].pbsLast);
}

// Besides the common kinds a file can hold blocks for single models. The kinds of the chosen block
// are appended, and a file without a matching block still loads.
TEST_F(PlcInfoLoad, ModelBlocks)
{
    // The blocks share one device code, so the name alone tells which block was read.
    auto block = [](const char* model, const char* name) {
        return DvcModelBlock{model, {WordKind(0x40, name)}};
    };
    struct Case {
        BYTE model;
        std::vector<DvcModelBlock> blocks;
        Names want;
    };
    // For model 0x25 the masked value is 0x25 & 0x70 = 0x20. Both 0x2A and 0xA3 give 0x20 and
    // match, 0x35 gives 0x30 and does not. Model 0x31 needs the whole code, so 0xB1, which differs
    // in bit 7 alone, is refused. A model line that is not hexadecimal is passed over without
    // failing the load.
    const Case cases[] = {
        // Series 2 matches on bits 4 to 6 of the code.
        {0x25, {block("2A", "A")}, {L"A"}},
        {0x25, {block("A3", "A")}, {L"A"}},
        {0x25, {block("35", "A")}, {}},
        {0x31, {block("31", "A")}, {L"A"}},
        {0x31, {block("B1", "A"), block("30", "B")}, {}},
        {0x32, {block("31", "A"), block("32", "B")}, {L"B"}},
        // Only the first matching block is read.
        {0x31, {block("31", "A"), block("31", "B")}, {L"A"}},
        {0x31, {block("ZZ", "A"), block("31", "B")}, {L"B"}},
    };
    for (const Case& c : cases) {
        CDvcBuilder b;
        b.kinds = {WordKind(0x1A, "W")};
        b.modelBlocks = c.blocks;
        CPlcInfo info;
        ASSERT_TRUE(Load(info, b, 0x10, c.model));
        Names want = {L"W"};
        want.insert(want.end(), c.want.begin(), c.want.end());
        EXPECT_EQ(want, KindNames(info)) << "model " << int(c.model) << " first block " << c.blocks[0].modelLine;
    }

    // In a block, bad lines are skipped and codes 255 and 254 are kinds.
    CDvcBuilder b;
    DvcKind bad;
    bad.rawLine = "41,0002,X,0,0,9,0,2,0,00";
    // Inside a block code 255 has no special meaning: P becomes an ordinary kind and pbName keeps
    // its default.
    b.modelBlocks = {{"31", {PrefixLine(255, "P", "1", "9"), bad, WordKind(0x42, "Q")}}};
    CPlcInfo info;
    ASSERT_TRUE(Load(info, b, 0x10, 0x31));
    EXPECT_EQ((Names{L"P", L"Q"}), KindNames(info));
    EXPECT_EQ(L"PB", info.pbName);
    EXPECT_EQ(9u, info.deviceKinds[0].lastAddress);
}

// Default lines fill the slots in file order, not by device code, so the second line for 0x1A
// lands in slot 2 and leaves slot 0 alone.
TEST_F(PlcInfoLoad, DefaultDevices)
{
    CDvcBuilder b;
    b.kinds = {WordKind(0x1A, "W"), HexBitKind()};
    b.defaults = {{"1A", "100"}, {"03", "1F"}, {"1A", "7"}};
    struct Case {
        BYTE model;
        BYTE slot10Code;
    };
    // Slot 10 is preset by the display's device-record layout.
    for (Case c : {Case{0x31, 0xA2}, Case{0x11, 0xF2}, Case{0x25, 0xA2}}) {
        CPlcInfo info;
        ASSERT_TRUE(Load(info, b, 0x10, c.model));
        EXPECT_EQ(0x1A, info.defaultDevices.codes[0]);
        EXPECT_EQ(100, info.defaultDevices.addresses[0]);
        EXPECT_EQ(0x03, info.defaultDevices.codes[1]);
        EXPECT_EQ(0x1F, info.defaultDevices.addresses[1]);
        EXPECT_EQ(7, info.defaultDevices.addresses[2]);
        // Three lines were given, so slot 3 keeps its initial value, and slot 10 still shows the
        // preset for the model.
        EXPECT_EQ(0, info.defaultDevices.codes[3]);
        EXPECT_EQ(c.slot10Code, info.defaultDevices.codes[10]) << "model " << int(c.model);
        EXPECT_EQ(20, info.defaultDevices.addresses[10]);
    }

    // Eleven lines overwrite the preset; a code without kind stores
    // address 0; a line without comma has code 0.
    b.defaults.assign(10, {"1A", "1"});
    b.defaults.push_back({"1A", "55"});
    // No kind has code 0x77, so there is no notation to read "12" in; the code is stored all the
    // same.
    b.defaults.push_back({"77", "12"});
    // Without a comma the text is not parsed as a code at all. The load goes on with code 0,
    // whereas an unreadable code in front of a comma fails it.
    b.extraLines[14] = {"5\"7\""};
    CPlcInfo info;
    ASSERT_TRUE(Load(info, b, 0x10, 0x31)) << info.lastError;
    EXPECT_EQ(0x1A, info.defaultDevices.codes[10]);
    EXPECT_EQ(55, info.defaultDevices.addresses[10]);
    EXPECT_EQ(0x77, info.defaultDevices.codes[11]);
    EXPECT_EQ(0, info.defaultDevices.addresses[11]);
    EXPECT_EQ(0, info.defaultDevices.codes[12]);
}

TEST_F(PlcInfoLoad, MoreThanSixteenDefaultLinesAreIgnoredAfterTheSixteenth)
{
    CDvcBuilder b;
    b.kinds = {WordKind(0x1A, "W")};
    for (int i = 0; i < 20; ++i)
        b.defaults.push_back({"1A", std::to_string(100 + i)});
    // A bad code beyond the table is not looked at either.
    b.defaults.push_back({"ZZ", "1"});
    b.optionByte15 = "5A";
    b.modelTextsC = {{0x31, "kept"}};
    CPlcInfo info;
    ASSERT_TRUE(Load(info, b)) << info.lastError;
    EXPECT_EQ(115, info.defaultDevices.addresses[15]);
    EXPECT_EQ(0x1A, info.defaultDevices.codes[15]);
    // The members behind the table are what the file says.
    EXPECT_EQ(0x5A, info.optionByte15);
    ASSERT_EQ(1u, info.modelTextsC.texts.size());
    EXPECT_EQ(L"kept", info.modelTextsC.texts[0]);
}

// Error -5 stands for text that is malformed or ends too early, -6 for a number that was read but
// is not an accepted value, as with the version and section 17. Each case damages one spot of a
// file that would otherwise load.
TEST_F(PlcInfoLoad, Failures)
{
    struct Case {
        const char* what;
        void (*damage)(CDvcBuilder&);
        int error;
    };
    // The marker ";<55>" is well formed but carries another number, so the search for 5 runs to
    // the end of the file. An empty line counts as the end of the file for the line reader, which
    // is why a blank line in section 12 fails like a cut off file.
    const Case cases[] = {
        {"version not hexadecimal", [](CDvcBuilder& b) { b.versionLine = "2G0"; }, -5},
        {"version 205", [](CDvcBuilder& b) { b.versionLine = "205"; }, -6},
        {"version 1FF", [](CDvcBuilder& b) { b.versionLine = "1FF"; }, -6},
        {"section 1 without a line",
         [](CDvcBuilder& b) {
             // The marker of section 2 takes the place of the version line and the regular marker
             // 2 is left out, so section 1 is empty while the markers still come in order.
             b.versionLine = ";<2>";
             b.omittedMarkers = {2};
         },
         -5},
        {"malformed marker before section 1", [](CDvcBuilder& b) { b.extraLines[0] = {";<x>"}; }, -5},
        {"malformed marker before section 5", [](CDvcBuilder& b) { b.markerText[3] = ";<3x>"; }, -5},
        {"no marker 5", [](CDvcBuilder& b) { b.markerText[5] = ";<55>"; }, -5},
        {"bad extra code", [](CDvcBuilder& b) { b.extraLines[5] = {"G1"}; }, -5},
        {"bad number setting", [](CDvcBuilder& b) { b.stationSetting = "0,10,0,6Z"; }, -5},
        {"bad radix", [](CDvcBuilder& b) { b.numberSetting1 = "0,1,0,6"; }, -5},
        {"bad code in section 10", [](CDvcBuilder& b) { b.extraLines[10] = {"1X,\"t\""}; }, -5},
        {"bad code in section 11", [](CDvcBuilder& b) { b.extraLines[11] = {"1 ,\"t\""}; }, -5},
        {"blank line in section 12", [](CDvcBuilder& b) { b.blankLineAfter = {12}; }, -5},
        {"file ends in section 13", [](CDvcBuilder& b) { b.lastSection = 13; }, -5},
        {"bad code in section 14", [](CDvcBuilder& b) { b.defaults = {{"5X", "1"}}; }, -5},
        {"version 0x203 ends in section 14", [](CDvcBuilder& b) { b.lastSection = 14; }, -5},
        {"bad section 15", [](CDvcBuilder& b) { b.optionByte15 = "1Z"; }, -5},
        {"empty section 15", [](CDvcBuilder& b) { b.optionByte15 = ";<16>"; b.omittedMarkers = {16}; }, -5},
        {"file ends in section 15", [](CDvcBuilder& b) { b.lastSection = 15; }, -5},
        {"bad code in section 16", [](CDvcBuilder& b) { b.extraLines[16] = {"Q,\"t\""}; }, -5},
        {"no section 17", [](CDvcBuilder& b) { b.lastSection = 16; }, -5},
        {"section 17 not hexadecimal", [](CDvcBuilder& b) { b.pbsEnabled = "x"; }, -5},
        {"section 17 value 2", [](CDvcBuilder& b) { b.pbsEnabled = "2"; }, -6},
        {"section 17 value -1", [](CDvcBuilder& b) { b.pbsEnabled = "-1"; }, -6},
    };
    for (const Case& c : cases) {
        CDvcBuilder b;
        b.kinds = {WordKind(0x1A, "W")};
        c.damage(b);
        CPlcInfo info;
        // Starting from 1, a value no case expects, shows that the failed load itself set the
        // error.
        info.lastError = 1;
        EXPECT_FALSE(Load(info, b)) << c.what;
        EXPECT_EQ(c.error, info.lastError) << c.what;
    }
}

// A null or empty path gives -3, a null or empty name -4 and a file that cannot be opened -2. The
// name cases use a missing file, so -4 also shows that the name is checked before the file is
// opened.
TEST_F(PlcInfoLoad, RefusalsBeforeReading)
{
    CPlcInfo info;
    std::wstring missing = m_folder.Path("missing.dvc").wstring();
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        int error;
    };
    const Case cases[] = {
        {nullptr, L"n", -3}, {L"", L"n", -3}, {missing.c_str(), nullptr, -4},
        {missing.c_str(), L"", -4}, {missing.c_str(), L"n", -2},
    };
    for (const Case& c : cases) {
        info.lastError = 1;
        EXPECT_FALSE(info.LoadDeviceTable(0x10, 0x31, c.path, c.name));
        EXPECT_EQ(c.error, info.lastError);
    }

    // A unit without PLC reads nothing, even without a path.
    info.lastError = 1;
    // PLC type 255 succeeds ahead of the path and name checks, and lastError keeps the 1 set
    // before, so a caller must not take lastError as reset by a successful call.
    EXPECT_TRUE(info.LoadDeviceTable(255, 0x31, nullptr, nullptr));
    EXPECT_EQ(255, info.plcType);
    EXPECT_TRUE(info.deviceKinds.empty());
    EXPECT_EQ(1, info.lastError);
}

// Unusual files and arguments that must still load. The same CPlcInfo is reused throughout, so
// each block relies on a load resetting what the previous one read.
TEST_F(PlcInfoLoad, AcceptedShapes)
{
    CDvcBuilder b;
    b.kinds = {WordKind(0x1A, "W")};
    CPlcInfo info;
    {
        SCOPED_TRACE("PLC type 8 on a display with the extended command set");
        // Type 8 is stored as 6 for model 0x31 but stays 8 for model 0x25, so plcType can differ
        // from the argument passed in.
        ASSERT_TRUE(Load(info, b, 8, 0x31));
        EXPECT_EQ(6, info.plcType);
        ASSERT_TRUE(Load(info, b, 8, 0x25));
        EXPECT_EQ(8, info.plcType);
    }
    {
        SCOPED_TRACE("positional sections ignore marker numbers");
        CDvcBuilder c = b;
        // Here a marker just ends the section before it, so one without a number or with 99 will
        // do. Marker 5, in contrast, is searched by its number.
        c.markerText[6] = ";";
        c.markerText[12] = ";<99>";
        ASSERT_TRUE(Load(info, c));
        EXPECT_EQ(Names{L"W"}, KindNames(info));
    }
    {
        SCOPED_TRACE("empty single-value sections keep their values");
        CDvcBuilder c = b;
        // The next marker stands where the setting line would be, and the regular marker 7 is
        // omitted so that it does not appear twice.
        c.numberSetting1 = ";<7>";
        c.omittedMarkers = {7};
        ASSERT_TRUE(Load(info, c));
        EXPECT_EQ(63, info.numberSetting1.maxValue);
    }
    {
        SCOPED_TRACE("version 0x201 may end after section 14; section 17 after its value");
        CDvcBuilder c = b;
        c.version = 0x201;
        c.defaults = {{"1A", "3"}};
        // The last line now ends with the file and without a line end, which the line reader
        // accepts as long as the text has more than one character.
        c.finalLineBreak = false;
        ASSERT_TRUE(Load(info, c)) << info.lastError;
        EXPECT_EQ(0, info.pbsEnabled);
        EXPECT_EQ(0, info.optionByte15);
        c.version = 0x203;
        // Two digits are needed here: a single character without a line end reads as the end of
        // the file, so a plain "1" would be lost.
        c.pbsEnabled = "01";
        ASSERT_TRUE(Load(info, c)) << info.lastError;
        EXPECT_EQ(1, info.pbsEnabled);
    }
    {
        SCOPED_TRACE("version 0x202 may end in section 16; later lines are not read");
        CDvcBuilder c = b;
        c.version = 0x202;
        c.modelTextsC = {{0x31, "x"}};
        ASSERT_TRUE(Load(info, c)) << info.lastError;
        EXPECT_EQ(0, info.pbsEnabled);
        c.version = 0x203;
        // The blank line and the junk stand behind the value of section 17, where reading has
        // already stopped.
        c.extraLines[17] = {"", "junk"};
        ASSERT_TRUE(Load(info, c)) << info.lastError;
    }
}

// Loading the same file twice must give the same lists as loading it once, not lists of double
// length.
TEST_F(PlcInfoLoad, ReloadReplacesWhatTheFileGives)
{
    CDvcBuilder b;
    b.kinds = {WordKind(0x1A, "W"), WordKind(0x1B, "D")};
    b.extraCodes = {1};
    b.modelTextsA = {{0x31, "a"}};
    b.defaults = {{"1A", "9"}};
    b.stationSetting = "2,16,1,20";
    CPlcInfo info;
    // The unit number is not read from the file and survives the load. It changes how the station
    // setting is taken: the mode 2 is kept, but the radix and limits of "2,16,1,20" give way to 0,
    // 0 and 63.
    info.unitNumber = 2;
    // The file gives one default line, which fills slot 0, so slot 5 is out of its reach.
    info.defaultDevices.codes[5] = 0x55;
    ASSERT_TRUE(Load(info, b));
    ASSERT_TRUE(Load(info, b));
    EXPECT_EQ((Names{L"W", L"D"}), KindNames(info));
    EXPECT_EQ(1u, info.extraCodes.size());
    EXPECT_EQ(1u, info.modelTextsA.codes.size());
    // Slots the file does not give stay as they were.
    EXPECT_EQ(0x55, info.defaultDevices.codes[5]);
    // A unit other than 0 takes its station numbers 0 to 63 without radix.
    EXPECT_EQ(2, info.stationSetting.mode);
    EXPECT_EQ(0, info.stationSetting.minValue);
    EXPECT_EQ(63, info.stationSetting.maxValue);
    EXPECT_EQ(0, info.stationSetting.radix);
}

// The setters treat a null list differently: SetTargets empties the targets, while SetExtraDevices
// and SetStationNames leave theirs as they are. Null elements differ too, since extra devices and
// station names drop them but a null target becomes an entry with default values.
TEST(PlcInfoSetters, CopyTheirListsAndSkipEmptyElements)
{
    CPlcInfo info;
    // A nested unit is present because SetTargets passes the list on to the units as well.
    info.units.push_back(std::make_unique<CPlcInfo>());
    std::vector<std::unique_ptr<CPlcTargetInfo>> targets;
    targets.push_back(std::make_unique<CPlcTargetInfo>());
    targets.back()->number = 7;
    targets.back()->port = 1234;
    targets.push_back(nullptr);
    info.SetTargets(&targets);
    // Changing the source after the call shows that the values were copied: both objects must
    // still hold 7.
    targets[0]->number = 8;
    for (CPlcInfo* object : {&info, info.units[0].get()}) {
        ASSERT_EQ(2u, object->targets.size());
        EXPECT_EQ(7, object->targets[0].number);
        EXPECT_EQ(1234, object->targets[0].port);
        // The null target keeps its place in the list, so the indexes of the targets match those
        // of the source.
        EXPECT_EQ(CPlcTargetInfo::DEFAULT_PORT, object->targets[1].port);
    }
    info.SetTargets(nullptr);
    EXPECT_TRUE(info.targets.empty());
    EXPECT_TRUE(info.units[0]->targets.empty());

    std::vector<std::unique_ptr<ExtraDeviceEntry>> extra;
    extra.push_back(nullptr);
    extra.push_back(std::make_unique<ExtraDeviceEntry>());
    extra.back()->leadByte = 3;
    extra.back()->device.address = 77;
    extra.back()->trailByte = 4;
    // The return value is the pointer that was passed in, null included.
    EXPECT_EQ(&extra, info.SetExtraDevices(&extra));
    ASSERT_EQ(1u, info.extraDevices.size());
    EXPECT_EQ(3, info.extraDevices[0].leadByte);
    EXPECT_EQ(77u, info.extraDevices[0].device.address);
    EXPECT_EQ(4, info.extraDevices[0].trailByte);
    EXPECT_EQ(nullptr, info.SetExtraDevices(nullptr));
    EXPECT_EQ(1u, info.extraDevices.size());

    std::vector<std::unique_ptr<StationName>> names;
    names.push_back(std::make_unique<StationName>());
    names.back()->stationNumber = 12;
    names.back()->name = L"North";
    names.push_back(nullptr);
    info.SetStationNames(&names);
    ASSERT_EQ(1u, info.stationNames.size());
    EXPECT_EQ(12, info.stationNames[0].stationNumber);
    EXPECT_EQ(L"North", info.stationNames[0].name);
    info.SetStationNames(nullptr);
    EXPECT_EQ(1u, info.stationNames.size());

    info.SetPbName(L"BLK");
    info.SetSName(L"ST");
    EXPECT_EQ(L"BLK", info.pbName);
    EXPECT_EQ(L"ST", info.sName);
}

}  // namespace
