/*
 * Checks the text commands, from building a request and parsing a reply up to reading words
 * through the fake library. Requests and replies are ASCII with hex data and two check characters,
 * which WithCheck appends so that a case can be wrong in one respect alone. ReadWordsByTextCommand
 * returns 0 on success, 1 for a reply it does not accept, -300 for arguments it refuses before
 * sending, and otherwise the library's code.
 */
#include <cstring>
#include <string>
#include <vector>

#include "shell/text_command.h"
#include "tests/shell/link_test_fixture.h"

namespace {

TEST(TextCommand, RequestsOfTheMemoryCommands)
{
    std::string request;
    ASSERT_TRUE(BuildTextRequest(request, "WDR", 100, 4, 1, 4, nullptr));
    // Address and count are four decimal digits each: 0100 and 0001. The check is the XOR of the
    // characters before it, including the '?', as two capital hex digits; here it is 7F.
    EXPECT_EQ(request, "?01WDR010000017F\r");
    const WORD value = 0x1234;
    ASSERT_TRUE(BuildTextRequest(request, "WDW", 100, 4, 1, 4, &value));
    EXPECT_EQ(request, "?01WDW0100000112347E\r");
    const WORD low = 0x00ab;
    ASSERT_TRUE(BuildTextRequest(request, "WRW", 0, 4, 1, 4, &low));
    // Offset 14 follows "?01", the command and the two four-digit fields. A word is padded to four
    // capital hex digits.
    EXPECT_EQ(request.substr(14, 4), "00AB");
}

TEST(TextCommand, FieldsThatDoNotFitAreRefused)
{
    struct {
        long address;
        long count;
        bool built;
    } cases[] = {
        {0, 0, true},     {9999, 9999, true}, {10000, 1, false}, {-1, 1, false},
        {1, 10000, false}, {1, -1, false},
    };
    for (const auto& c : cases) {
        // The old text shows that a refusal empties the request. 9999 is the largest value that
        // fits a field.
        std::string request = "old";
        EXPECT_EQ(BuildTextRequest(request, "WDR", c.address, 4, c.count, 4, nullptr), c.built)
            << c.address << " / " << c.count;
        if (!c.built) {
            EXPECT_TRUE(request.empty());
        }
    }
}

TEST(TextCommand, ReplyParsing)
{
    // The check of this text comes out as 0A, whose letter the lower-case variant needs. Data
    // digits are accepted in either case, check characters in capitals only.
    const std::string good = WithCheck("?01WMR1234abC8");
    std::string lowerCheck = good;
    for (size_t i = good.size() - 2; i < good.size(); ++i)
        lowerCheck[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowerCheck[i])));
    ASSERT_NE(lowerCheck, good) << "the fixture needs a letter among its check characters";

    struct {
        const char* name;
        std::string reply;
        int count;
        int result;
    } cases[] = {
        {"good, lower-case data digits", good, 2, 0},
        {"lower-case check characters", lowerCheck, 2, 1},
        {"wrong check characters", "?01WMR1234abC800", 2, 1},
        {"reply shorter than asked", good.substr(0, 10), 2, 1},
        {"not a hex digit", WithCheck("?01WMR12G4abC8"), 2, 1},
        {"no words", WithCheck("?01WMR"), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The zero fill stands behind a short reply. With two words asked the check is expected at
        // 6 + 2 * 4 = 14, where the cut reply has zeros.
        std::vector<char> buffer(TEXT_REPLY_SIZE, 0);
        std::memcpy(buffer.data(), c.reply.data(), c.reply.size());
        WORD words[2] = {0xFFFF, 0xFFFF};
        EXPECT_EQ(ParseTextWordReply(buffer.data(), buffer.size(), c.count, words), c.result);
        if (c.result == 0 && c.count == 2) {
            EXPECT_EQ(words[0], 0x1234);
            EXPECT_EQ(words[1], 0xABC8);
        } else {
            EXPECT_EQ(words[0], 0xFFFF) << "nothing stored";
        }
    }
}

TEST(TextCommand, CheckCharactersOutsideTheReplyFail)
{
    // The reply has eight characters, with the check at offsets 6 and 7. One character less puts
    // the second check character outside, and a size of 1 puts both outside.
    const std::string reply = WithCheck("?01WMR");
    EXPECT_TRUE(TextReplyCheckPasses(reply.data(), reply.size(), 6));
    EXPECT_FALSE(TextReplyCheckPasses(reply.data(), reply.size() - 1, 6));
    EXPECT_FALSE(TextReplyCheckPasses(reply.data(), 1, 6));
}

TEST_F(LinkTest, ReadWordsByTextCommand)
{
    library.textReply = WithCheck("?01WMR00FF8001");
    short words[2] = {};
    EXPECT_EQ(ReadWordsByTextCommand(0x55, 100, 2, words), 0);
    // The address takes five digits here (00100) and the count four (0002). The first argument,
    // 0x55, does not show in the text.
    EXPECT_EQ(library.textRequests, (std::vector<std::string>{"?01WMR00100000245\r"}));
    EXPECT_EQ(words[0], 0x00FF);
    EXPECT_EQ(words[1], static_cast<short>(0x8001));

    library.textCode = -10012;
    EXPECT_EQ(ReadWordsByTextCommand(0, 100, 2, words), -10012);
}

// A refusal carries a valid check; it must not pass for words.
TEST_F(LinkTest, ReadWordsRefusedByTheDisplay)
{
    // These have the length of a good one-word answer, a valid check and hex digits where the word
    // would be, so the leading characters must give them away.
    for (const char* reply : {"!01E0300FF", "!02WMR00FF", "!01WDR00FF"}) {
        library.textReply = WithCheck(reply);
        short word = 0x77;
        EXPECT_EQ(ReadWordsByTextCommand(0, 100, 1, &word), 1) << reply;
        EXPECT_EQ(word, 0x77) << reply;
    }
}

TEST_F(LinkTest, ReadWordsRefusesWhatItCannotSendOrReceive)
{
    // An answer for zero words. It lets address 99999, the largest with five digits, go through,
    // while the other cases must fail before a request is sent.
    library.textReply = WithCheck("?01WMR");
    short words[1];
    struct {
        int address;
        WORD count;
        int result;
    } cases[] = {
        {99999, 0, 0}, {100000, 0, -300}, {-1, 0, -300}, {0, TEXT_MAX_READ_WORDS + 1, -300},
    };
    for (const auto& c : cases) {
        library.textRequests.clear();
        EXPECT_EQ(ReadWordsByTextCommand(0, c.address, c.count, words), c.result) << c.address;
        EXPECT_EQ(library.textRequests.size(), c.result == 0 ? 1u : 0u);
    }
}

TEST_F(LinkTest, ReadWordsOfTheLargestCount)
{
    std::string reply = "?01WMR";
    for (int j = 0; j < TEXT_MAX_READ_WORDS; ++j)
        reply += "0102";
    reply = WithCheck(reply);
    // Six leading characters, four per word and two check characters fill TEXT_REPLY_SIZE exactly,
    // so it and TEXT_MAX_READ_WORDS must change together.
    ASSERT_EQ(reply.size(), static_cast<size_t>(TEXT_REPLY_SIZE));
    library.textReply = reply;
    std::vector<short> words(TEXT_MAX_READ_WORDS);
    EXPECT_EQ(ReadWordsByTextCommand(0, 0, TEXT_MAX_READ_WORDS, words.data()), 0);
    EXPECT_EQ(words.back(), 0x0102);
}

} // namespace
