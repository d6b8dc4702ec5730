/*
 * Plays the program's side of the link against an in-memory display and compares the answers byte
 * by byte. Binary requests go through AnswerFrame, which either gives no answer or one with a
 * status, a block number and data; text commands go through AnswerText, which always replies. Each
 * test fills a DisplayImage, builds a responder from it and checks the reply, or for writes also
 * the image the responder holds. The model code in the image decides which commands are taken and
 * how long the file header is, so many tests run on more than one model.
 */
#include "tests/simulation/display/frame_builder.h"

#include "core/display_model.h"

#include <gtest/gtest.h>

namespace {

// Model codes of the three answer forms the tests need; each is checked
// against the predicates first.
constexpr std::uint8_t BASIC_SHORT_HEADER = 0x00;
// Uploads from this model start with a 4-byte length header, against 2 bytes on the model above.
constexpr std::uint8_t BASIC_LONG_HEADER = 0x10;
// Takes 0x82, 0x80 and 0x86 where the basic models take 0x01, 0x00 and 0x02.
constexpr std::uint8_t EXTENDED = 0x31;

DisplayImage ImageOf(std::uint8_t model)
{
    DisplayImage image;
    image.modelCode = model;
    // A different value in each place, so a shifted or swapped byte shows up in the comparison.
    for (int i = 0; i < 12; ++i)
        image.infoTail[i] = static_cast<std::uint8_t>(0xA0 + i);
    return image;
}

// No answer comes back as an empty vector, which StatusOf turns into 0xFF, so a missing answer
// fails a comparison with status 0.
Bytes Answer(CDisplayResponder& display, const Bytes& request)
{
    const auto answer = display.AnswerFrame(request.data(), request.size());
    return answer ? *answer : Bytes();
}

std::uint8_t StatusOf(const Bytes& answer)
{
    // An answer is 7E 01, two length bytes, the command, the status, two block bytes, the data and
    // a check byte, which puts the status at index 5.
    return answer.size() > 5 ? answer[5] : 0xFF;
}

std::uint16_t BlockOf(const Bytes& answer)
{
    // Reads without a size check, so the caller needs an answer of at least 8 bytes.
    return static_cast<std::uint16_t>((answer[6] << 8) | answer[7]);
}

Bytes DataOf(const Bytes& answer)
{
    // Drops the 8 bytes of head and the check byte. An answer without data is 9 bytes long and
    // gives an empty result; a shorter one must not be passed in.
    return Bytes(answer.begin() + 8, answer.end() - 1);
}

// The constants above are only numbers, so this test pins down that they still stand for the forms
// the other tests rely on.
TEST(CDisplayResponder, ModelsOfTheTestsHaveTheirForms)
{
    EXPECT_FALSE(UsesExtendedCommandSet(BASIC_SHORT_HEADER));
    EXPECT_FALSE(IsSeries1Model(BASIC_SHORT_HEADER) || UsesLongDeviceRecords(BASIC_SHORT_HEADER));
    EXPECT_FALSE(UsesExtendedCommandSet(BASIC_LONG_HEADER));
    EXPECT_TRUE(IsSeries1Model(BASIC_LONG_HEADER));
    EXPECT_TRUE(UsesExtendedCommandSet(EXTENDED));
    EXPECT_TRUE(UsesLongDeviceRecords(EXTENDED));
}

TEST(CDisplayResponder, AnswersDisplayInformationEndAndResumeByteForByte)
{
    CDisplayResponder display(ImageOf(EXTENDED));
    // Written out by hand rather than built by RequestFrame, so an error shared by the builder and
    // the responder cannot hide. The length 3 covers the command and the block number.
    const Bytes info = Answer(display, {0x7E, 0x01, 0x00, 0x03, 0x12, 0x00, 0x01, 0x6F});
    // The length 0x11 is 17: command, status and two block bytes, then the model code and the
    // twelve bytes of the tail.
    Bytes expected = {0x7E, 0x01, 0x00, 0x11, 0x12, 0x00, 0x00, 0x01, 0x31, 0xA0, 0xA1, 0xA2, 0xA3,
                      0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB};
    // The check byte is the exclusive or of all bytes before it.
    std::uint8_t check = 0;
    for (const std::uint8_t b : expected)
        check ^= b;
    expected.push_back(check);
    EXPECT_EQ(info, expected);

    EXPECT_EQ(Answer(display, RequestFrame(0x20, 1)), (Bytes{0x7E, 0x01, 0x00, 0x04, 0x20, 0x00, 0x00, 0x01, 0x5A}));
    EXPECT_EQ(Answer(display, RequestFrame(0x10, 1, {0x01})),
              (Bytes{0x7E, 0x01, 0x00, 0x04, 0x10, 0x00, 0x00, 0x01, 0x6A}));
    EXPECT_EQ(StatusOf(Answer(display, RequestFrame(0x10, 1, {0x00}))), 0);
    // Both resume requests count, the one with flag 1 and the one with flag 0.
    EXPECT_EQ(display.CommandCount(0x10), 2u);
}

TEST(CDisplayResponder, RefusesRequestsItCannotTake)
{
    CDisplayResponder display(ImageOf(EXTENDED));
    Bytes badCheck = RequestFrame(0x12, 1);
    badCheck.back() ^= 1;
    // These frames are sound in shape, so each is answered, and the status tells the reason: a
    // damaged check byte, parameters the command does not take, or a command this model does not
    // have. 0x01 is a real command, yet the extended model treats it as unknown.
    const struct {
        const char* name;
        Bytes request;
        std::uint8_t status;
    } cases[] = {
        {"bad check byte", badCheck, STATUS_BAD_CHECK},
        {"resume flag 2", RequestFrame(0x10, 1, {0x02}), STATUS_REFUSED},
        {"information with a parameter", RequestFrame(0x12, 1, {0x00}), STATUS_REFUSED},
        {"end with block 2", RequestFrame(0x20, 2), STATUS_REFUSED},
        {"basic upload on an extended model", RequestFrame(0x01, 1, {0x04, 0x00, 0x01}), STATUS_UNKNOWN_COMMAND},
        {"unknown command", RequestFrame(0x55, 1), STATUS_UNKNOWN_COMMAND},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusOf(Answer(display, c.request)), c.status) << c.name;
}

TEST(CDisplayResponder, MalformedFramesGetNoAnswer)
{
    CDisplayResponder display(ImageOf(EXTENDED));
    Bytes wrongHead = RequestFrame(0x12, 1);
    wrongHead[1] = 0x02;
    Bytes longer = RequestFrame(0x12, 1);
    longer.push_back(0);
    // Unlike a bad check byte, a frame of the wrong shape gets silence. The last row's length of 2
    // does agree with its 7 bytes, but after the command it leaves one byte where the block number
    // needs two.
    const Bytes cases[] = {{}, {0x7E}, {0x7E, 0x01, 0x00, 0x03, 0x12, 0x00, 0x01}, wrongHead, longer,
                           {0x7E, 0x01, 0x00, 0x02, 0x12, 0x00, 0x01}};
    for (const Bytes& request : cases)
        EXPECT_FALSE(display.AnswerFrame(request.data(), request.size())) << request.size() << " bytes";
}

// Uploads a file by the programs' road: block 1, then N down to 2.
Bytes Upload(CDisplayResponder& display, std::uint8_t command, std::size_t headerSize, unsigned* blocks)
{
    // The command picks the parameter form as well: 0x01 takes the file type and a fixed trailer,
    // 0x82 a mode in front of the type.
    auto request = [command](std::uint16_t block) {
        return command == 0x01 ? RequestFrame(0x01, block, {0x04, 0x00, 0x01})
                               : RequestFrame(0x82, block, {0x02, 0x04, 0x00, 0x00, 0x00, 0x00});
    };
    Bytes first = Answer(display, request(1));
    EXPECT_EQ(StatusOf(first), 0);
    Bytes file = DataOf(first);
    EXPECT_GE(file.size(), headerSize);
    // The length header travels at the front of block 1 and is not part of the file.
    file.erase(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(headerSize));
    // In the first answer the block field holds the number of blocks; in later ones it holds the
    // block to ask for next.
    unsigned next = BlockOf(first);
    *blocks = next;
    // With three blocks the requests go 1, 3, 2 and the answers name 3, 2, 1. A single block names
    // 1, so the loop does not run. The numbers count down while the file runs forward, so
    // appending in order of arrival gives the right content.
    while (next > 1) {
        const Bytes answer = Answer(display, request(static_cast<std::uint16_t>(next)));
        EXPECT_EQ(StatusOf(answer), 0) << "block " << next;
        EXPECT_EQ(BlockOf(answer), next - 1);
        const Bytes data = DataOf(answer);
        file.insert(file.end(), data.begin(), data.end());
        next = BlockOf(answer);
    }
    return file;
}

TEST(CDisplayResponder, UploadsTheSystemFileInBothForms)
{
    // The header is cut into blocks together with the file: 10 + 2 bytes in blocks of 4 make 3, 10
    // + 4 make 4 with the last one half full. The empty file still needs one block for its header.
    const struct {
        std::uint8_t model;
        std::uint8_t command;
        std::size_t headerSize;
        std::size_t fileSize;
        unsigned blockSize;
        unsigned blocks;
    } cases[] = {
        {BASIC_SHORT_HEADER, 0x01, 2, 10, 4, 3},  // 12 bytes with the header
        {BASIC_LONG_HEADER, 0x01, 4, 10, 4, 4},   // 14 bytes
        {EXTENDED, 0x82, 4, 10, 4, 4},
        {BASIC_SHORT_HEADER, 0x01, 2, 5, 100, 1}, // one block names block 1
        {BASIC_SHORT_HEADER, 0x01, 2, 0, 4, 1},
    };
    for (const auto& c : cases) {
        DisplayImage image = ImageOf(c.model);
        image.blockSize = c.blockSize;
        // Steps of 7 give neighbouring blocks different content, so blocks joined in the wrong
        // order would not match.
        for (std::size_t i = 0; i < c.fileSize; ++i)
            image.systemFile.push_back(static_cast<std::uint8_t>(i * 7 + 1));
        CDisplayResponder display(image);
        unsigned blocks = 0;
        EXPECT_EQ(Upload(display, c.command, c.headerSize, &blocks), image.systemFile) << "model " << int(c.model);
        EXPECT_EQ(blocks, c.blocks) << "model " << int(c.model);
    }
}

TEST(CDisplayResponder, UploadHeaderCarriesTheFileLength)
{
    DisplayImage image = ImageOf(BASIC_LONG_HEADER);
    // The length is 258, whose two low bytes differ, so a swapped byte order would show. It counts
    // the file without the 4 bytes of the header.
    image.systemFile.assign(0x0102, 0x55);
    // The block is larger than the header, so the whole header is in the first answer.
    image.blockSize = 16;
    CDisplayResponder display(image);
    const Bytes data = DataOf(Answer(display, RequestFrame(0x01, 1, {0x04, 0x00, 0x01})));
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 4), (Bytes{0x00, 0x00, 0x01, 0x02}));
}

TEST(CDisplayResponder, RefusesUploadRequestsOutOfOrderOrForm)
{
    DisplayImage image = ImageOf(BASIC_SHORT_HEADER);
    image.systemFile.assign(10, 1);
    image.blockSize = 4; // three blocks
    CDisplayResponder display(image);
    // The frames are sound and the command exists, so the refusals come from the parameters or the
    // block number alone. Block 4 is the first past the three there are. In the last row type 0 is
    // followed directly by the trailer, without the file number that the password requests carry.
    const struct {
        const char* name;
        Bytes request;
    } cases[] = {
        {"block 0", RequestFrame(0x01, 0, {0x04, 0x00, 0x01})},
        {"block past the count", RequestFrame(0x01, 4, {0x04, 0x00, 0x01})},
        {"missing trailer", RequestFrame(0x01, 1, {0x04})},
        {"wrong trailer", RequestFrame(0x01, 1, {0x04, 0x01, 0x01})},
        {"unknown file", RequestFrame(0x01, 1, {0x05, 0x00, 0x01})},
        {"type 0 without number", RequestFrame(0x01, 1, {0x00, 0x00, 0x01})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusOf(Answer(display, c.request)), STATUS_REFUSED) << c.name;

    // The extended form ties the mode to the file: the system file is read with mode 2, the
    // password file with mode 1.
    CDisplayResponder extended(ImageOf(EXTENDED));
    EXPECT_EQ(StatusOf(Answer(extended, RequestFrame(0x82, 1, {0x01, 0x04, 0x00, 0x00, 0x00, 0x00}))), STATUS_REFUSED)
        << "mode 1 for the system file";
}

TEST(CDisplayResponder, PasswordRecordCarriesKeyAndOffsetValue)
{
    const struct {
        std::uint8_t model;
        Bytes request;
        std::size_t keyOffset;
    } cases[] = {
        {BASIC_SHORT_HEADER, {0x7E, 0x01, 0x00, 0x09, 0x01, 0x00, 0x01, 0x00, 0xEE, 0x00, 0x00, 0x00, 0x01}, 24},
        {EXTENDED, {0x7E, 0x01, 0x00, 0x09, 0x82, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0xEE, 0x00}, 25},
    };
    // Taken by copy, because the check byte is appended to the request below.
    for (auto c : cases) {
        DisplayImage image = ImageOf(c.model);
        image.password = 0x00FF'1234'5678'9AB0ull;
        image.passwordKey = 0x60;
        CDisplayResponder display(image);
        std::uint8_t check = 0;
        for (const std::uint8_t b : c.request)
            check ^= b;
        c.request.push_back(check);
        const Bytes answer = Answer(display, c.request);
        // Everything up to the key, the key itself, 8 value bytes and the check byte: 34 bytes on
        // the basic model, 35 on the extended one.
        ASSERT_EQ(answer.size(), c.keyOffset + 1 + 8 + 1) << "model " << int(c.model);
        EXPECT_EQ(StatusOf(answer), 0);
        EXPECT_EQ(BlockOf(answer), 1);
        EXPECT_EQ(answer[c.keyOffset], 0x60);
        // Each byte plus the key, wrapping without carry into its neighbour.
        const Bytes value(answer.begin() + static_cast<std::ptrdiff_t>(c.keyOffset) + 1, answer.end() - 1);
        // With the key 0x60, 0xFF becomes 0x15F and is sent as 0x5F, while the 0x00 before it
        // stays 0x60. Adding the key to the 64-bit value as a whole would carry into the neighbour
        // and give other bytes.
        EXPECT_EQ(value, (Bytes{0x60, 0x5F, 0x72, 0x94, 0xB6, 0xD8, 0xFA, 0x10})) << "model " << int(c.model);
    }
}

// The password write of the programs, with the value bytes plus the key.
Bytes PasswordWrite(bool extended, std::uint64_t value, std::uint8_t key)
{
    Bytes frame;
    if (!extended) {
        // The length 0x33 is written as a constant: 51 bytes between the length field and the
        // check byte, 56 in all. A change to the layout below must change it too; the extended
        // form has 0x46, or 70, of 75.
        frame = {0x7E, 0x01, 0x00, 0x33, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x2A, 0x00, 0xEE, 0x00};
        // Zeros fill the frame up to index 33, where the record with the file number and the date
        // stamp starts. In the extended form it starts at 51.
        frame.resize(33, 0);
        frame.insert(frame.end(), {0x15, 0x00, 0xEE, 0x00, 0x00, 31, 11, 15, 10, 20});
    } else {
        frame = {0x7E, 0x01, 0x00, 0x46, 0x80, 0x00, 0x01, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00,
                 0x3B, 0x01, 0x00, 0x00, 0x00, 0xEE, 0x00, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00};
        frame.resize(51, 0);
        frame.insert(frame.end(), {0x16, 0x00, 0xEE, 0x00, 0x00, 31, 11, 15, 10, 20, 30});
    }
    // The key goes in clear directly before the value it was added to.
    frame.insert(frame.end(), {0x04, 0x16, 0x00, key});
    // Highest byte first. The cast keeps the low 8 bits of the sum, so each byte wraps by itself:
    // 0xFF plus the key 0x3B is sent as 0x3A.
    for (int i = 0; i < 8; ++i)
        frame.push_back(static_cast<std::uint8_t>((value >> (56 - 8 * i)) + key));
    std::uint8_t check = 0;
    for (const std::uint8_t b : frame)
        check ^= b;
    frame.push_back(check);
    return frame;
}

TEST(CDisplayResponder, PasswordWriteStoresTheValue)
{
    for (const bool extended : {false, true}) {
        CDisplayResponder display(ImageOf(extended ? EXTENDED : BASIC_SHORT_HEADER));
        const Bytes request = PasswordWrite(extended, 0xFFEE'0102'A0B0'C0D0ull, 0x3B);
        // Guards the fixed indices used further down, which are right only for these sizes.
        ASSERT_EQ(request.size(), extended ? 75u : 56u);
        const Bytes answer = Answer(display, request);
        EXPECT_EQ(StatusOf(answer), 0) << (extended ? "extended" : "basic");
        EXPECT_EQ(answer[4], extended ? 0x80 : 0x00);
        // The key has been taken off again: the image holds the plain value.
        EXPECT_EQ(display.Image().password, 0xFFEE'0102'A0B0'C0D0ull);

        // A changed fixed byte, with its check byte made right again.
        Bytes spoiled = request;
        spoiled[extended ? 52 : 34] ^= 1;
        // The check byte is an exclusive or, so flipping the same bit in the data and in the check
        // byte keeps the frame valid. Without this the refusal could come from the check byte and
        // prove nothing about the fixed byte.
        spoiled.back() ^= 1;
        EXPECT_EQ(StatusOf(Answer(display, spoiled)), STATUS_REFUSED);
        // Month 12 is no month of a date stamp.
        Bytes badDate = request;
        badDate[extended ? 57 : 39] = 12;
        // Replacing 11 by 12 changes the exclusive or by 11 ^ 12, so the check byte stays right
        // and the date alone is judged.
        badDate.back() ^= 11 ^ 12;
        EXPECT_EQ(StatusOf(Answer(display, badDate)), STATUS_REFUSED);
    }
}

// Type 0 must be followed by a file number and one more byte, so the request cut after 0xEE is
// refused, while type 3 stands alone on the basic model. The extended form has a fixed length and
// puts the mode first.
TEST(CDisplayResponder, FileCommandForms)
{
    CDisplayResponder basic(ImageOf(BASIC_SHORT_HEADER));
    EXPECT_EQ(StatusOf(Answer(basic, RequestFrame(0x02, 1, {0x00, 0xEE, 0x00, 0x07}))), 0);
    EXPECT_EQ(StatusOf(Answer(basic, RequestFrame(0x02, 1, {0x03}))), 0);
    EXPECT_EQ(StatusOf(Answer(basic, RequestFrame(0x02, 1, {0x00, 0xEE}))), STATUS_REFUSED);
    CDisplayResponder extended(ImageOf(EXTENDED));
    EXPECT_EQ(StatusOf(Answer(extended, RequestFrame(0x86, 1, {0x01, 0x00, 0x00, 0x00, 0xEE, 0x01}))), 0);
    EXPECT_EQ(StatusOf(Answer(extended, RequestFrame(0x86, 1, {0x02, 0x03, 0x00, 0x00, 0x12, 0x34}))), 0);
    EXPECT_EQ(StatusOf(Answer(extended, RequestFrame(0x86, 1, {0x02, 0x00, 0x00, 0x00, 0xEE, 0x00}))), STATUS_REFUSED)
        << "password file needs mode 1";
}

TEST(CDisplayResponder, EntriesAnswerWithNameAndNextPosition)
{
    DisplayImage image = ImageOf(EXTENDED);
    // Sorted by kind and position. Two entries share kind 0 so that one can name the other as
    // next, and the entry of kind 2 must never appear as the follower of kind 0.
    image.entries = {
        {0, 0x0010, 2, {1, 2, 3, 4, 5}, 0x80, {'A', 'B'}},
        {0, 0x0020, 0, {6, 7, 8, 9, 10}, 0x00, {}},
        {2, 0x0005, 0, {11, 12, 13, 14, 15}, 0x00, {'Z'}},
    };
    CDisplayResponder display(image);
    // The data starts with 1 for a hit, then the five bytes of the entry, a length, the charset
    // and the name, and ends with the next position. The length counts the charset too: "AB" gives
    // 3, an empty name 1. A miss is a 0 and the next position of the same kind, so a caller can
    // walk the entries from any start; three 0xFF bytes mean there is none.
    const struct {
        const char* name;
        Bytes params;
        Bytes data;
    } cases[] = {
        {"kind 0 hit", {0x00, 0x00, 0x10, 0x02}, {1, 1, 2, 3, 4, 5, 3, 0x80, 'A', 'B', 0x00, 0x20, 0x00}},
        {"kind 0 last", {0x00, 0x00, 0x20, 0x00}, {1, 6, 7, 8, 9, 10, 1, 0x00, 0xFF, 0xFF, 0xFF}},
        {"kind 0 between", {0x00, 0x00, 0x11, 0x00}, {0, 0x00, 0x20, 0x00}},
        {"kind 0 before the first", {0x00, 0x00, 0x00, 0x00}, {0, 0x00, 0x10, 0x02}},
        {"kind 2 by position", {0x02, 0x00, 0x05}, {1, 11, 12, 13, 14, 15, 2, 0x00, 'Z', 0xFF, 0xFF, 0xFF}},
        {"kind 5 without entries", {0x05}, {0, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        const Bytes answer = Answer(display, RequestFrame(0x14, 1, c.params));
        ASSERT_EQ(StatusOf(answer), 0) << c.name;
        EXPECT_EQ(DataOf(answer), c.data) << c.name;
    }
    // Kind 0 is addressed by position and sub-position, kind 2 by position alone; one byte too few
    // or too many is refused.
    EXPECT_EQ(StatusOf(Answer(display, RequestFrame(0x14, 1, {0x00, 0x00, 0x10}))), STATUS_REFUSED);
    EXPECT_EQ(StatusOf(Answer(display, RequestFrame(0x14, 1, {0x02, 0x00, 0x05, 0x00}))), STATUS_REFUSED);
}

TEST(CDisplayResponder, WordMemoryTextCommand)
{
    DisplayImage image = ImageOf(EXTENDED);
    image.wordMemory = {{100, 0x7472}, {101, 0x656E}, {99999, 0xBEEF}};
    CDisplayResponder display(image);
    // Five digits of address and four of count: three words from 100. Address 102 is not in the
    // image and reads as 0000.
    EXPECT_EQ(display.AnswerText(TextRequest("?01WMR001000003")), "!01WMR7472656E0000" + TextCheck("!01WMR7472656E0000"));
    EXPECT_EQ(display.AnswerText(TextRequest("?01WMR999990001")), "!01WMRBEEF" + TextCheck("!01WMRBEEF"));
}

TEST(CDisplayResponder, InternalMemoryReadAndWrite)
{
    CDisplayResponder display(ImageOf(EXTENDED));
    // The write request of 0x1234 to address 100 of area WD.
    EXPECT_EQ(display.AnswerText("?01WDW010000011234" "7E" "\r"), "!01WDW" + TextCheck("!01WDW"));
    // Fills 9998 and 9999, the last two words of the area. The addresses here have four digits,
    // not the five of WMR.
    EXPECT_EQ(display.AnswerText(TextRequest("?01WRW999800020A0BFFFF")), "!01WRW" + TextCheck("!01WRW"));
    // The read request of one word at address 100 of area WD.
    EXPECT_EQ(display.AnswerText("?01WDR01000001" "7F" "\r"), "!01WDR1234" + TextCheck("!01WDR1234"));
    EXPECT_EQ(display.AnswerText(TextRequest("?01WRR99980002")), "!01WRR0A0BFFFF" + TextCheck("!01WRR0A0BFFFF"));
    EXPECT_EQ(display.AnswerText(TextRequest("?01WRR01000001")), "!01WRR0000" + TextCheck("!01WRR0000"))
        << "the areas are apart";
    // Looks into the image itself, so the write is shown to be stored and not merely echoed by the
    // read.
    EXPECT_EQ(display.Image().areaWD.at(100), 0x1234);
}

TEST(CDisplayResponder, RefusesBadTextCommands)
{
    CDisplayResponder display(ImageOf(EXTENDED));
    // E01 answers wrong check characters, E02 a command that cannot be parsed, E03 numbers that
    // parse but lie outside the limits.
    const std::string badCheck = "!01E01" + TextCheck("!01E01");
    const std::string badFormat = "!01E02" + TextCheck("!01E02");
    const std::string badRange = "!01E03" + TextCheck("!01E03");
    const struct {
        const char* name;
        std::string request;
        std::string reply;
    } cases[] = {
        {"wrong check characters", "?01WMR00100000200\r", badCheck},
        {"lower-case check characters", "?01WDR01000001" "7f" "\r", badCheck},
        {"no CR", "?01WMR001000002" + TextCheck("?01WMR001000002"), badFormat},
        {"empty", "", badFormat},
        {"short head", "?01\r", badFormat},
        {"unknown head", TextRequest("?01XXR01000001"), badFormat},
        {"address field too short", TextRequest("?01WMR01000002"), badFormat},
        {"sign in the address", TextRequest("?01WMR-01000002"), badFormat},
        {"write with a word missing", TextRequest("?01WDW010000021234"), badFormat},
        {"write with a non-hex word", TextRequest("?01WDW01000001XY34"), badFormat},
        {"count 0", TextRequest("?01WMR001000000"), badRange},
        {"511 words do not fit the reply", TextRequest("?01WMR000000511"), badRange},
        {"past the word memory", TextRequest("?01WMR999990002"), badRange},
        {"past the area", TextRequest("?01WDR99990002"), badRange},
    };
    for (const auto& c : cases)
        EXPECT_EQ(display.AnswerText(c.request), c.reply) << c.name;
    // The largest reply: 6 characters of head, 510 * 4 of data and 2 check characters make 2048.
    // One more word would need 2052.
    EXPECT_EQ(display.AnswerText(TextRequest("?01WMR000000510")).size(), 2048u) << "510 words fill the buffer";
}

// Every cut of every request kind is refused or answered without a read
// out of bounds (the host build runs this under AddressSanitizer): a cut
// inside the head gets no answer, a cut in the parameters the command's
// refusal, the whole request its answer.
TEST(CDisplayResponder, TruncatedRequestsAreSafe)
{
    DisplayImage image = ImageOf(BASIC_SHORT_HEADER);
    image.entries = {{0, 1, 0, {1, 2, 3, 4, 5}, 0, {'N'}}};
    // One request for each basic command handler that reads parameters, and 0x12, which has none
    // and is whole at 8 bytes.
    const Bytes requests[] = {
        RequestFrame(0x12, 1), RequestFrame(0x01, 1, {0x00, 0xEE, 0x00, 0x00, 0x00, 0x01}),
        PasswordWrite(false, 1, 2), RequestFrame(0x02, 1, {0x00, 0xEE, 0x00, 0x07}),
        RequestFrame(0x14, 1, {0x00, 0x00, 0x01, 0x00}),
    };
    for (const Bytes& full : requests) {
        // The bound is inclusive, so the last round sends the whole request and must succeed.
        for (std::size_t cut = 0; cut <= full.size(); ++cut) {
            // A new display per cut, so the outcome of one request cannot affect the next.
            CDisplayResponder display(image);
            Bytes request(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
            // Below 4 bytes there is no length field to correct, and the cut goes in as it is.
            if (request.size() >= 4) {
                // Make the length field and check byte agree with the cut, so
                // the parameters themselves come up short.
                const std::size_t length = request.size() >= 5 ? request.size() - 5 : 0;
                // The length leaves out the 4 bytes before the command and the check byte, hence
                // the size minus 5. Left at its old value, it would have the frame dropped for its
                // shape before the command saw the parameters.
                request[2] = static_cast<std::uint8_t>(length >> 8);
                request[3] = static_cast<std::uint8_t>(length);
                if (!request.empty()) {
                    std::uint8_t check = 0;
                    for (std::size_t i = 0; i + 1 < request.size(); ++i)
                        check ^= request[i];
                    request.back() = check;
                }
            }
            Bytes heap(request);
            // With no spare capacity behind the data, a read past the end leaves the allocation
            // and is reported instead of hitting unused bytes.
            heap.shrink_to_fit();
            const auto answer = display.AnswerFrame(heap.data(), heap.size());
            SCOPED_TRACE(testing::Message() << "command " << int{full[4]} << ", cut at " << cut);
            // Eight bytes are the smallest frame: 7E 01, the length, the command, the block number
            // and the check byte.
            if (cut < 8) {
                EXPECT_FALSE(answer) << "a head without its block number is not answered";
                continue;
            }
            // Must stop the test on failure, as the lines below look into the answer.
            ASSERT_TRUE(answer);
            ASSERT_GE(answer->size(), 8u);
            EXPECT_EQ(full[4], (*answer)[4]) << "the command is echoed";
            if (cut < full.size())
                EXPECT_NE(0, StatusOf(*answer)) << "short parameters are refused";
            else
                EXPECT_EQ(0, StatusOf(*answer)) << "the whole request is answered";
        }
    }
    const std::string text = TextRequest("?01WDW010000011234");
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        CDisplayResponder display(image);
        display.AnswerText(text.substr(0, cut));
        // The added CR makes a cut text look like a finished command, so the parser goes on to the
        // fields instead of stopping at the missing end. The replies are not compared; the point
        // is that no cut reads out of bounds.
        display.AnswerText(text.substr(0, cut) + "\r");
    }
}

} // namespace
