/*
 * Checks the text form of a display image in both directions. One test formats a filled image and
 * parses it back, one parses a text typed by hand with comments and loose spacing, and one feeds
 * broken texts and compares the error messages. The formatter and the parser must agree on each
 * field, and the parser must name the line it stopped at.
 */
#include "simulation/display/display_image.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayImageFile, WrittenImageReadsBackTheSame)
{
    DisplayImage image;
    image.modelCode = 0x49;
    image.infoTail[11] = 0x77;
    image.blockSize = 300;
    for (int i = 0; i < 70; ++i)
        image.systemFile.push_back(static_cast<std::uint8_t>(i * 3));
    // The first word stored is 0, and the maps are compared whole below, so a word that is present
    // with value 0 must be written out and not skipped. From 16 on the product wraps: 16 * 0x1111
    // is stored as 0x1110.
    for (unsigned a = 0; a < 20; ++a)
        image.wordMemory[500 + a] = static_cast<std::uint16_t>(a * 0x1111);
    // The highest address of the word memory; the refusal cases below show that 100000 is out of
    // range.
    image.wordMemory[99999] = 0xFFFF;
    image.areaWD[0] = 1;
    image.areaWR[9999] = 2;
    image.password = 0x0123456789ABCDEFull;
    image.passwordKey = 7;
    // The second entry has an empty name, which must still come back as an entry with no name
    // bytes.
    image.entries = {{0, 0x102, 3, {1, 2, 3, 4, 5}, 0x80, {'x', 'y'}}, {2, 9, 0, {0, 0, 0, 0, 0}, 0, {}}};

    DisplayImage read;
    std::string error;
    ASSERT_TRUE(ParseDisplayImage(FormatDisplayImage(image), &read, &error)) << error;
    EXPECT_EQ(read.modelCode, image.modelCode);
    EXPECT_EQ(read.infoTail[11], 0x77);
    EXPECT_EQ(read.blockSize, image.blockSize);
    EXPECT_EQ(read.systemFile, image.systemFile);
    EXPECT_EQ(read.wordMemory, image.wordMemory);
    EXPECT_EQ(read.areaWD, image.areaWD);
    EXPECT_EQ(read.areaWR, image.areaWR);
    EXPECT_EQ(read.password, image.password);
    EXPECT_EQ(read.passwordKey, image.passwordKey);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].position, 0x102);
    EXPECT_EQ(read.entries[0].subPosition, 3);
    EXPECT_EQ(read.entries[0].charset, 0x80);
    EXPECT_EQ(read.entries[0].name, (std::vector<std::uint8_t>{'x', 'y'}));
    EXPECT_EQ(read.entries[1].name.size(), 0u);
}

TEST(DisplayImageFile, HandWrittenImage)
{
    const char* text = "# a small display\n"
                       "zd-display-image 1\n"
                       "model 0x10   # series 1\n"
                       "\n"
                       "file 0102 03\n"
                       "file 04\n"
                       "wm 100 7472 656e 6 0\n";
    DisplayImage image;
    std::string error;
    ASSERT_TRUE(ParseDisplayImage(text, &image, &error)) << error;
    EXPECT_EQ(image.modelCode, 0x10);
    // The two file statements are joined in order, 01 02 03 and then 04.
    EXPECT_EQ(image.systemFile, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(image.wordMemory.at(100), 0x7472);
    // Words are hexadecimal and need no leading zeros, so "6" is 0x0006.
    EXPECT_EQ(image.wordMemory.at(102), 0x0006);
    // Addresses 100 to 103: the closing 0 makes an entry of its own.
    EXPECT_EQ(image.wordMemory.size(), 4u);
    // The text has no block-size statement, so the value is the one a DisplayImage starts with.
    EXPECT_EQ(image.blockSize, 1024u);
}

TEST(DisplayImageFile, RefusesBrokenLinesNamingThem)
{
    // From the fourth row on the first line is good and the second is at fault. Several rows sit
    // one step past a limit: 256 for a byte, 65536 for a position, 16001 for a block size. In "wm
    // 99999 1 2" the address is valid, but the second word would land on 100000.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "empty display image"},
        {"model 1\n", "line 1: not a display image"},
        {"zd-display-image 2\n", "line 1: not a display image"},
        {"zd-display-image 1\nmodel 256\n", "line 2: bad statement"},
        {"zd-display-image 1\nfile 123\n", "line 2: bad statement"},
        {"zd-display-image 1\nfile GG\n", "line 2: bad statement"},
        {"zd-display-image 1\nwm 99999 1 2\n", "line 2: bad statement"},
        {"zd-display-image 1\nwm 100000 1\n", "line 2: bad statement"},
        {"zd-display-image 1\nwd 9999 1 2\n", "line 2: bad statement"},
        {"zd-display-image 1\nwr 0 12345\n", "line 2: bad statement"},
        {"zd-display-image 1\nwm 5\n", "line 2: bad statement"},
        {"zd-display-image 1\nblock-size 0\n", "line 2: bad statement"},
        {"zd-display-image 1\nblock-size 16001\n", "line 2: bad statement"},
        {"zd-display-image 1\npassword 0011\n", "line 2: bad statement"},
        {"zd-display-image 1\ninfo 00000000000000000000000000\n", "line 2: bad statement"},
        {"zd-display-image 1\nentry 0 1 0 0102030405 0\n", "line 2: bad statement"},
        {"zd-display-image 1\nentry 0 65536 0 0102030405 0 -\n", "line 2: bad statement"},
        {"zd-display-image 1\nmodel 0x\n", "line 2: bad statement"},
        {"zd-display-image 1\ncolour red\n", "line 2: bad statement"},
    };
    for (const auto& c : cases) {
        // A new image and error string per row keep one row's result from passing for the next.
        DisplayImage image;
        std::string error;
        EXPECT_FALSE(ParseDisplayImage(c.text, &image, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

} // namespace
