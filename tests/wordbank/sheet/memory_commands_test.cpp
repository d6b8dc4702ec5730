// The internal-memory text commands and the error texts of the editor.
#include "wordbank/sheet/memory_commands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "shell/display_link.h"
#include "shell/text_command.h"
#include "tests/shell/link_fakes.h"
#include "tests/wordbank/test_strings.h"
#include "wordbank/resource.h"

namespace {

// The text with its check characters in lower case.
std::string WithLowerCaseCheck(const std::string& text)
{
    // WithCheck puts the check behind the text, so only the characters from text.size() on are
    // lowered and the body keeps its case. For !01WDR0028 the check 6B becomes 6b.
    std::string checked = WithCheck(text);
    for (size_t i = text.size(); i < checked.size(); ++i)
        checked[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(checked[i])));
    return checked;
}

class MemoryCommands : public testing::Test {
protected:
    void SetUp() override
    {
        UseWordbankTestStrings();
        BindDisplayLink(&library, &host);
    }
    // The link is unbound while library and host still exist. gtest destroys the fixture only
    // after TearDown, and a link left bound would point at dead members.
    void TearDown() override { BindDisplayLink(nullptr, nullptr); }

    CFakeCommLibrary library;
    CFakeLinkHost host;
};

TEST_F(MemoryCommands, RequestsChooseTheAreaByDeviceCode)
{
    library.textReply = WithCheck("!01WDR0005");
    WORD word = 0;
    ASSERT_EQ(0, ReadMemoryWords(0xA6, 100, 1, &word));
    EXPECT_EQ(5, word);
    // Two words come back as eight hex digits, the lower address first. The device code picks the
    // command letters: WD for 0xA6, WR for 0xA7.
    library.textReply = WithCheck("!01WRR00AB0CD0");
    WORD words[2] = {};
    ASSERT_EQ(0, ReadMemoryWords(0xA7, 9999, 2, words));
    EXPECT_EQ(0x00AB, words[0]);
    EXPECT_EQ(0x0CD0, words[1]);
    library.textReply = WithCheck("!01WDW");
    const WORD value = 0x1234;
    ASSERT_EQ(0, WriteMemoryWords(0xA6, 100, 1, &value));
    ASSERT_EQ(3u, library.textRequests.size());
    // The parts are station 01, command WDR, address 0100 in decimal, count 0001, the check and a
    // carriage return. The check is the exclusive or of all characters before it: ?01WDR gives 7F,
    // and the digits 01000001 cancel out to 0.
    EXPECT_EQ("?01WDR010000017F\r", library.textRequests[0]);
    EXPECT_EQ(WithCheck("?01WRR99990002") + "\r", library.textRequests[1]);
    EXPECT_EQ("?01WDW0100000112347E\r", library.textRequests[2]);
}

TEST_F(MemoryCommands, RepliesThatFailTheirCheck)
{
    struct Case {
        const char* what;
        std::string reply;
        int result;
    };
    // The word 0028 has the check 6B, which contains a letter; a check of digits alone would read
    // the same in lower case and prove nothing.
    const Case cases[] = {
        {"right", WithCheck("!01WDR00AF"), 0},
        {"lower-case data, upper-case check", WithCheck("!01WDR00af"), 0},
        {"lower-case check", WithLowerCaseCheck("!01WDR0028"), 1},
        {"short", "!01WDR00", 1},
        {"empty", "", 1},
        {"non-hex word", WithCheck("!01WDR0G00"), 1},
        {"error reply", WithCheck("!01E02"), 1},
    };
    for (const Case& c : cases) {
        library.textReply = c.reply;
        WORD word = 0x7777;
        EXPECT_EQ(c.result, ReadMemoryWords(0xA6, 1, 1, &word)) << c.what;
        if (c.result != 0) {
            EXPECT_EQ(0x7777, word) << c.what << ": nothing stored";
        }
    }
    library.textReply = "!01WDW" + std::string("zz");
    const WORD value = 1;
    EXPECT_EQ(1, WriteMemoryWords(0xA6, 1, 1, &value));
}

// A display that refuses a request answers with its error code and a valid
// check; a reply that echoes another station or command is no answer to
// this request either.
TEST_F(MemoryCommands, RepliesThatDoNotEchoTheRequestFail)
{
    const WORD value = 0x1234;
    // Each reply has a valid check and the same length, six characters plus two, so only the
    // station and command echoed at its start tell the accepted one from the rest.
    const struct {
        const char* what;
        std::string reply;
        int result;
    } writes[] = {
        {"accepted", WithCheck("!01WDW"), 0},
        {"refused", WithCheck("!01E03"), 1},
        {"another station", WithCheck("!02WDW"), 1},
        {"another area", WithCheck("!01WRW"), 1},
        {"a read's reply", WithCheck("!01WDR"), 1},
    };
    for (const auto& c : writes) {
        library.textReply = c.reply;
        EXPECT_EQ(c.result, WriteMemoryWords(0xA6, 100, 1, &value)) << c.what;
    }
    // A refusal whose length happens to match a one-word read.
    library.textReply = WithCheck("!01E0312");
    WORD word = 0x7777;
    EXPECT_EQ(1, ReadMemoryWords(0xA6, 100, 1, &word));
    EXPECT_EQ(0x7777, word);
}

TEST_F(MemoryCommands, RunsThatDoNotFitAreRefusedUnsent)
{
    struct Case {
        DWORD address;
        WORD count;
        bool write;
    };
    // An address has four decimal digits, so 10000 is out. A count of 0 is refused for both
    // directions, and 511 words to read or 508 to write are over the limit of their command.
    const Case cases[] = {
        {10000, 1, false}, {12345, 1, true}, {0, 0, false}, {0, 0, true}, {0, 511, false}, {0, 508, true},
    };
    static WORD words[600];
    for (const Case& c : cases) {
        const int result = c.write ? WriteMemoryWords(0xA6, c.address, c.count, words)
                                   : ReadMemoryWords(0xA6, c.address, c.count, words);
        EXPECT_EQ(LINK_BAD_ANSWER, result) << "address " << c.address << " count " << c.count;
    }
    EXPECT_TRUE(library.textRequests.empty());

    library.textReply = WithCheck("!01WDW");
    EXPECT_EQ(0, WriteMemoryWords(0xA6, 9999, 507, words));
    ASSERT_EQ(1u, library.textRequests.size());
    // The fixed parts take 17 characters: 14 up to the count, two for the check and the carriage
    // return. With 507 words of four digits that is 2045, or 2046 with a terminating zero; one
    // more word would make it 2050.
    EXPECT_EQ(17u + 4 * 507 + 1, library.textRequests[0].size() + 1) << "the largest request fits 2048 bytes";
}

TEST_F(MemoryCommands, LibraryCodesPassUnchanged)
{
    library.textCode = -10012;
    WORD word = 0;
    EXPECT_EQ(-10012, ReadMemoryWords(0xA6, 1, 1, &word));
    EXPECT_EQ(-10012, WriteMemoryWords(0xA6, 1, 1, &word));
}

TEST_F(MemoryCommands, ErrorTexts)
{
    library.errorText = "cable unplugged";
    EXPECT_EQ(L"cable unplugged", std::wstring(LinkErrorText(LINK_LIBRARY_ERROR, -10012)));
    // Unlike LINK_LIBRARY_ERROR, these results do not show the library's text. They share one
    // general message and the detail, here 17, has no effect on it.
    for (int result : {LINK_CANCELLED, LINK_DISPLAY_STATUS, LINK_TEXT_CHECK_FAILED, LINK_NO_ANSWER})
        EXPECT_EQ(TestString(IDS_LINK_FAILED), LinkErrorText(result, 17)) << result;
    ShowLinkError(LINK_CANCELLED, 0);
    ASSERT_EQ(1u, host.messages.size());
    EXPECT_EQ(std::wstring(TestString(IDS_LINK_FAILED)), host.messages[0]);
}

}  // namespace
