// Device lines as both loaders read them: the form the files are written in
// and every other form the column rules allow must give the same kind.
#include "plcinfo/plcfile/plc_device_line.h"

#include <string>

#include <gtest/gtest.h>

#include "plcinfo/devices/plc_info.h"
#include "wordbank/plcform/editor_plc_info.h"

namespace {

struct Kind {
    BYTE code, partnerCode, dataType;
    std::string name;
    BYTE notation;
    DWORD firstAddress, lastAddress;
    int wordBase;
    BYTE addressBytes, digits, flags;
};

void ExpectLine(const Kind& want, const PlcDeviceLine& got)
{
    EXPECT_EQ(want.code, got.code);
    EXPECT_EQ(want.partnerCode, got.partnerCode);
    EXPECT_EQ(want.dataType, got.dataType);
    EXPECT_EQ(want.name, got.name);
    EXPECT_EQ(want.notation, got.notation);
    EXPECT_EQ(want.firstAddress, got.firstAddress);
    EXPECT_EQ(want.lastAddress, got.lastAddress);
    EXPECT_EQ(want.wordBase, got.wordBase);
    EXPECT_EQ(want.addressBytes, got.addressBytes);
    EXPECT_EQ(want.digits, got.digits);
    EXPECT_EQ(want.flags, got.flags);
}

TEST(PlcDeviceLine, EveryFormOfTheColumnsReadsAlike)
{
    const Kind kind{0x1C, 0x01, 0x02, "AB", 0, 5, 10, 3, 2, 0, 0x04};
    const char* const lines[] = {
        "1C,0102,\"AB\",0,5,10,3,2,0,04",
        // blanks around columns are trimmed
        " 1C,0102,\"AB\",0,5,10,3,2,0,04",
        "1C ,0102,\"AB\",0,5,10,3,2,0,04",
        "1C,0102, \"AB\" ,0,5,10,3,2,0,04",
        "1C,0102,\"AB\",\t0,5,10,3,2,0,04",
        "1C,0102,\"AB\",0, 5,10 ,3,2,0,04",
        "1C,0102,\"AB\",0,5,10,3,2,0,04\r",
        "1C,0102,\"AB\",0,5,10,3,2,0, 04 ",
        // numbers in every form the number rule takes
        "1C,0x0102,\"AB\",0,5,10,3,2,0,04",
        "+1C,102,\"AB\",-0,5,10,+3,2,0,4",
        "000000001C,0102,\"AB\",0,5,10,0000000003,2,0,04",
        // text after the closing quote, columns after the last
        "1C,0102,\"AB\"x,0,5,10,3,2,0,04",
        "1C,0102,x\"AB\",0,5,10,3,2,0,04",
        "1C,0102,\"AB\",0,5,10,3,2,0,04,more,\"columns\"",
        "1C,0102,\"AB\",0,5,10,3,2,0,04,",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        PlcDeviceLine got;
        ASSERT_TRUE(ParsePlcDeviceLine(line, true, 0, got));
        ExpectLine(kind, got);
    }

    // Without the word-base column.
    PlcDeviceLine got;
    ASSERT_TRUE(ParsePlcDeviceLine("1C,0102,\"AB\",0,5,10,2,0,04", false, 0, got));
    ExpectLine({0x1C, 0x01, 0x02, "AB", 0, 5, 10, 0, 2, 0, 0x04}, got);
}

TEST(PlcDeviceLine, RefusedLines)
{
    const char* const lines[] = {
        "1C,0102,\"AB\",0,5,10,3,2,0,",       // last column empty
        "1C,0102,\"AB\",0,5,10,3,2,0",        // a column missing
        "1C,0102,\"AB\",0,5,10,3,2,,04",      // an empty column inside
        "1C,0102,\"A,B\",0,5,10,3,2,0,04",    // a comma inside the quotes splits the name
        "1C,0102,\"AB,0,5,10,3,2,0,04",       // one quote
        "1C,0102,AB,0,5,10,3,2,0,04",         // no quotes
        "1C,0102,\"AB\",0,5,10,3,2,0,4G",     // flags not hexadecimal
        "1C,0102,\"AB\",A,5,10,3,2,0,04",     // notation not decimal
        "1C,0102,\"AB\",0,5,1A,3,2,0,04",     // an address the notation refuses
        "1C,0102,\"AB\",0,5,1 0,3,2,0,04",    // a blank inside a column
        "1C,01 02,\"AB\",0,5,10,3,2,0,04",
    };
    for (const char* line : lines) {
        PlcDeviceLine got;
        EXPECT_FALSE(ParsePlcDeviceLine(line, true, 0, got)) << line;
    }
}

TEST(PlcDeviceLine, PlainFormReadsAsTheSplitLine)
{
    // The plain form is read in one pass, bare addresses as they are met;
    // any line must give what the reading of its split columns gives.
    const char* const lines[] = {
        "1C,0102,\"AB\",0,5,10,3,2,0,04",
        "1C,0102,\"AB\",1,1f,FFFFFFFF,3,2,0,04",       // hex notation, eight digits
        "1C,0102,\"AB\",1,0,100000000,3,2,0,04",       // nine hex digits: too large
        "1C,0102,\"AB\",0,0,999999999,3,2,0,04",       // nine decimal digits
        "1C,0102,\"AB\",2,7,8,3,2,0,04",               // not an octal digit
        "1C,0102,\"AB\",6,16,17,3,2,0,04",             // misaligned bit address
        "1C,0102,\"AB\",13,17,33,3,2,0,04",
        "1C,0102,\"AB\",0,100-F,200,3,2,0,04",         // a bit after the number
        "1C,0102,\"AB\",0,1A,200,3,2,0,04",
        "1C,0102,\"AB\",3,1F,183,3,2,0,04",            // notations with a grammar of their own
        "1C,0102,\"AB\",17,0,8192,3,2,0,04",
        "1C,0102,\"AB\",23,1F.3,1F.4,3,2,0,04",
        "1C,0102,\"AB\",0,5,10,3,2,0,04 ",             // not plain after the addresses
        "1C,0102,\"AB\",0,5, 10,3,2,0,04",
        "1C,0102,\"AB\",6,17,1 0,3,2,0,04",
        "1C,0102,\"AB\",0,5,10,3,2,0",
        "1C,0102,\"AB\",0,5,10,3,2,0,04,x",
        "1C,0102,\"AB\",256,5,10,3,2,0,04",            // notation kept as a byte
        "1C,0102,\"AB\",0,,10,3,2,0,04",
        "1C,0102,\"AB\",0,5,",
        "1C,0102,\"AB\",0,5",
    };
    for (const bool withWordBase : {true, false}) {
        for (const char* line : lines) {
            SCOPED_TRACE(std::string(line) + (withWordBase ? " with word base" : ""));
            PlcDeviceLine plain, split;
            const bool plainRead = ParsePlcDeviceLine(line, withWordBase, 0, plain);
            ASSERT_EQ(ParseSplitDeviceLine(line, withWordBase, 0, split, nullptr), plainRead);
            if (plainRead)
                ExpectLine({split.code, split.partnerCode, split.dataType, std::string(split.name), split.notation,
                            split.firstAddress, split.lastAddress, split.wordBase, split.addressBytes, split.digits,
                            split.flags},
                           plain);
        }
    }
    PlcDeviceLine got;
    ASSERT_TRUE(ParsePlcDeviceLine("1C,0102,\"AB\",1,1f,FFFFFFFF,3,2,0,04", true, 0, got));
    EXPECT_EQ(0x1Fu, got.firstAddress);
    EXPECT_EQ(0xFFFFFFFFu, got.lastAddress);
    ASSERT_TRUE(ParsePlcDeviceLine("1C,0102,\"AB\",13,17,33,2,0,04", false, 0, got));
    EXPECT_EQ(33u, got.lastAddress);
    EXPECT_FALSE(ParsePlcDeviceLine("1C,0102,\"AB\",6,16,17,3,2,0,04", true, 0, got));
    EXPECT_FALSE(ParsePlcDeviceLine("1C,0102,\"AB\",1,0,100000000,3,2,0,04", true, 0, got));
}

TEST(PlcDeviceLine, KindsOfBothObjects)
{
    // The sampling reader's entry keeps the word base, the editor's has none;
    // names are the bytes widened one to one.
    const std::string line = "1C,0102,\"\xC4x\",0,5,10,3,2,0,04";
    DeviceKindEntry shared;
    ASSERT_TRUE(ReadPlcDeviceKind(line, true, 0, shared));
    EXPECT_EQ(L"\u00C4x", shared.name);
    EXPECT_EQ(3, shared.wordBase);
    EXPECT_EQ(10u, shared.lastAddress);
    wordbank::DeviceKindEntry editor;
    ASSERT_TRUE(ReadPlcDeviceKind(line, true, 0, editor));
    EXPECT_EQ(L"\u00C4x", editor.name);
    EXPECT_EQ(0x1C, editor.code);
    EXPECT_EQ(0x04, editor.flags);
}

}  // namespace
