/*
 * Checks the file command, the display password read and write, the date bytes and the entry read
 * by comparing request frames and decoded answers byte for byte. The LinkTest tests script
 * library.frames with the answers, call the function, then look in library.requests for what was
 * sent. The model code in the fake host selects the basic or the extended frame layout, so the
 * file and password tables hold cases for both. Recorded requests and lengths outlive a call, so
 * the loops clear those they read by index.
 */
#include <cwchar>
#include <vector>

#include "shell/further_commands.h"
#include "tests/shell/link_test_fixture.h"

namespace {

using Bytes = std::vector<BYTE>;

// The check byte covers the frame from 0x7E on, so it is computed before it is appended. Bytes 2
// and 3 of a frame must count what follows them up to the check byte: 02 00 01 00 12 34 05 is
// seven bytes, hence 00 07.
Bytes Framed(Bytes frame)
{
    frame.push_back(ComputeBcc(frame.data(), static_cast<unsigned>(frame.size())));
    return frame;
}

constexpr BYTE BASIC_MODEL = 0x30;
constexpr BYTE EXTENDED_MODEL = 0x31;

TEST_F(LinkTest, FileCommandRequests)
{
    // In the basic layout kind 0 carries the file number and the last argument (12 34 05), while
    // kind 3 ends after the kind byte. In the extended layout byte 8 is the kind, and byte 7 is 1
    // for kind 0 with 0xEE00 or 0xEE01, but 2 for 0xEE02 and for kind 1.
    struct {
        BYTE model;
        BYTE kind;
        WORD fileNumber;
        Bytes request;
    } cases[] = {
        {BASIC_MODEL, 0, 0x1234, Framed({0x7E, 0x01, 0x00, 0x07, 0x02, 0x00, 0x01, 0x00, 0x12, 0x34, 0x05})},
        {BASIC_MODEL, 3, 0x1234, Framed({0x7E, 0x01, 0x00, 0x04, 0x02, 0x00, 0x01, 0x03})},
        {EXTENDED_MODEL, 0, 0xEE00,
         Framed({0x7E, 0x01, 0x00, 0x09, 0x86, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0xEE, 0x00})},
        {EXTENDED_MODEL, 0, 0xEE01,
         Framed({0x7E, 0x01, 0x00, 0x09, 0x86, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0xEE, 0x01})},
        {EXTENDED_MODEL, 0, 0xEE02,
         Framed({0x7E, 0x01, 0x00, 0x09, 0x86, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0xEE, 0x02})},
        {EXTENDED_MODEL, 1, 0xEE00,
         Framed({0x7E, 0x01, 0x00, 0x09, 0x86, 0x00, 0x01, 0x02, 0x01, 0x00, 0x00, 0xEE, 0x00})},
    };
    for (const auto& c : cases) {
        host.modelCode = c.model;
        // Offset 4 of a request is its command byte, which the scripted answer repeats.
        library.frames = {Answer(c.request[4])};
        library.requests.clear();
        library.presetLengths.clear();
        int detail = 0;
        EXPECT_EQ(SendFileCommand(&detail, c.kind, c.fileNumber, 5), 0);
        ASSERT_EQ(library.requests.size(), 1u);
        EXPECT_EQ(library.requests[0], c.request) << int(c.model) << " kind " << int(c.kind);
        // The fake records the length before overwriting it, so this is the room offered for the
        // answer.
        EXPECT_EQ(library.presetLengths[0], 20);
    }
}

TEST_F(LinkTest, FailedExchangeIsPassedOn)
{
    // The answer is well formed and carries 23 in its status byte. The exchange itself succeeds,
    // yet the command must return -200 and hand the status on in detail.
    library.frames = {Answer(0x02, 23)};
    int detail = 0;
    EXPECT_EQ(SendFileCommand(&detail, 1, 0, 0), -200);
    EXPECT_EQ(detail, 23);
}

// A password answer: `keyOffset` is the key's offset in the whole frame.
FrameReply PasswordAnswer(BYTE command, int keyOffset, BYTE key, const Bytes& stored)
{
    // Eight header bytes precede the data of an answer, so a key at offset 24 needs 16 filler
    // bytes. The filler is nonzero, so a key read from an offset too low gives wrong values.
    Bytes data(static_cast<size_t>(keyOffset - 8), 0xCC);
    data.push_back(key);
    data.insert(data.end(), stored.begin(), stored.end());
    return Answer(command, 0, data);
}

TEST_F(LinkTest, PasswordReadSubtractsTheKeyBytewise)
{
    struct {
        BYTE model;
        BYTE command;
        int keyOffset;
        Bytes request;
    } forms[] = {
        {BASIC_MODEL, 0x01, 24,
         Framed({0x7E, 0x01, 0x00, 0x09, 0x01, 0x00, 0x01, 0x00, 0xEE, 0x00, 0x00, 0x00, 0x01})},
        {EXTENDED_MODEL, 0x82, 25,
         Framed({0x7E, 0x01, 0x00, 0x09, 0x82, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0xEE, 0x00})},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(int(f.command));
        host.modelCode = f.model;
        library.requests.clear();
        // 0x0F - 0x10 wraps to 0xFF without borrowing from its neighbour.
        library.frames = {PasswordAnswer(f.command, f.keyOffset, 0x10,
                                         {0x10, 0x0F, 0x11, 0x20, 0x00, 0xFF, 0x10, 0x10})};
        // The first four stored bytes, less the key, form value[1] with the high byte first: 10 0F
        // 11 20 gives 00 FF 01 10. The last four form value[0]: 00 FF 10 10 gives F0 EF 00 00.
        DWORD value[2] = {};
        int detail = 0;
        ASSERT_EQ(ReadDisplayPassword(value, &detail), 0);
        EXPECT_EQ(library.requests[0], f.request);
        EXPECT_EQ(value[1], 0x00FF0110u);
        EXPECT_EQ(value[0], 0xF0EF0000u);

        // One value byte short of the record.
        library.frames = {PasswordAnswer(f.command, f.keyOffset, 0x10, Bytes(7, 0x10))};
        // Marker values show that a short answer leaves the caller's value alone, while detail is
        // still reset to 0.
        value[0] = value[1] = 0xABCDABCD;
        detail = 9;
        EXPECT_EQ(ReadDisplayPassword(value, &detail), -300);
        EXPECT_EQ(detail, 0);
        EXPECT_EQ(value[0], 0xABCDABCDu);
    }
}

TEST_F(LinkTest, PasswordWriteLayoutAndRoundTrip)
{
    // The size is four leading bytes, the declared length and the check byte: 4 + 0x33 + 1 = 56
    // and 4 + 0x46 + 1 = 75. The eight stored password bytes follow the key and end just before
    // the check byte, at 47 to 54 in the basic frame.
    struct {
        BYTE model;
        size_t size;
        Bytes head;
        size_t recordAt;
        Bytes record;
        size_t keyAt;
        BYTE readCommand;
        int readKeyOffset;
    } forms[] = {
        {BASIC_MODEL, 56, {0x7E, 0x01, 0x00, 0x33, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x2A, 0x00, 0xEE, 0x00},
         33, {0x15, 0x00, 0xEE, 0x00, 0x00}, 46, 0x01, 24},
        {EXTENDED_MODEL, 75,
         {0x7E, 0x01, 0x00, 0x46, 0x80, 0x00, 0x01, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00,
          0x3B, 0x01, 0x00, 0x00, 0x00, 0xEE, 0x00, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00},
         51, {0x16, 0x00, 0xEE, 0x00, 0x00}, 65, 0x82, 25},
    };
    // 0xFF and 0xFE overflow once a key of 2 or more is added, so a carry into the next byte would
    // break the round trip.
    const DWORD high = 0xFFFEFD01;
    const DWORD low = 0x00C0FFEE;
    for (const auto& f : forms) {
        SCOPED_TRACE(f.size);
        host.modelCode = f.model;
        library.requests.clear();
        library.presetLengths.clear();
        library.frames = {Answer(f.head[4])};
        int detail = 0;
        ASSERT_EQ(WriteDisplayPassword(low, high, &detail), 0);
        // This refers into library.requests, to which the read below appends. The key and stored
        // bytes are therefore copied out first, and r must not be used after that read.
        const Bytes& r = library.requests.at(0);
        ASSERT_EQ(r.size(), f.size);
        EXPECT_EQ(library.presetLengths[0], 60);
        EXPECT_EQ(Bytes(r.begin(), r.begin() + f.head.size()), f.head);
        for (size_t i = f.head.size(); i < f.recordAt; ++i)
            EXPECT_EQ(r[i], 0) << "offset " << i;
        EXPECT_EQ(Bytes(r.begin() + f.recordAt, r.begin() + f.recordAt + 5), f.record);
        // These three bytes sit directly before the key. Between them and the record lie five
        // bytes in the basic frame (38 to 42) and six in the extended one (56 to 61); of those the
        // test checks only offset 61.
        EXPECT_EQ(Bytes(r.begin() + f.keyAt - 3, r.begin() + f.keyAt), (Bytes{0x04, 0x16, 0x00}));
        const BYTE key = r[f.keyAt];
        EXPECT_LT(key, 60);
        if (f.model == EXTENDED_MODEL) {
            EXPECT_EQ(r[61], key) << "the key is the second of the date stamp";
        }
        EXPECT_EQ(r.back(), ComputeBcc(r.data(), static_cast<unsigned>(r.size() - 1)));

        // The display stores what it got; reading it back gives the value.
        const Bytes stored(r.begin() + f.keyAt + 1, r.begin() + f.keyAt + 9);
        library.frames = {PasswordAnswer(f.readCommand, f.readKeyOffset, key, stored)};
        DWORD value[2] = {};
        ASSERT_EQ(ReadDisplayPassword(value, &detail), 0);
        EXPECT_EQ(value[1], high);
        EXPECT_EQ(value[0], low);
    }
}

// The year is stored as an offset from 1995, so tm_year 126 gives 31, 99 gives 4 and 95 gives 0.
// The month keeps its zero-based tm value. With a last argument of 0 the sixth byte stays 0xFF;
// with 1 it receives the seconds.
TEST(FurtherCommands, DateTimeBytes)
{
    std::tm time{};
    time.tm_year = 126;
    time.tm_mon = 11;
    time.tm_mday = 15;
    time.tm_hour = 10;
    time.tm_min = 20;
    time.tm_sec = 30;
    BYTE out[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    DateTimeBytes(time, out, 0);
    EXPECT_EQ(Bytes(out, out + 6), (Bytes{31, 11, 15, 10, 20, 0xFF}));
    DateTimeBytes(time, out, 1);
    EXPECT_EQ(out[5], 30);
    time.tm_year = 99;
    DateTimeBytes(time, out, 0);
    EXPECT_EQ(out[0], 4);
    time.tm_year = 95;
    DateTimeBytes(time, out, 0);
    EXPECT_EQ(out[0], 0);
}

// Holds the in and out arguments of ReadDisplayEntry. position and sub go into the request for
// some kinds and are overwritten with the next position from a good answer, so a test that reads
// repeatedly must set them again.
class EntryTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // The opening bracket of the text comes from this string; the base TearDown clears it.
        SetHostResourceString(20002, L"[");
    }

    int Read(BYTE kind, size_t textSize = 32)
    {
        return ReadDisplayEntry(kind, &position, &sub, entry, text, textSize, &detail);
    }

    int position = 0x0102;
    int sub = 3;
    BYTE entry[5] = {};
    wchar_t text[32] = L"untouched";
    int detail = 0;
};

TEST_F(EntryTest, Requests)
{
    // Kind 0 sends position and sub, kinds 2 and 3 the position alone, kinds 1 and 4 neither.
    // Position 0x0102 has two different bytes, so a swapped order shows.
    struct {
        BYTE kind;
        Bytes request;
    } cases[] = {
        {0, Framed({0x7E, 0x01, 0x00, 0x07, 0x14, 0x00, 0x01, 0x00, 0x01, 0x02, 0x03})},
        {1, Framed({0x7E, 0x01, 0x00, 0x04, 0x14, 0x00, 0x01, 0x01})},
        {2, Framed({0x7E, 0x01, 0x00, 0x06, 0x14, 0x00, 0x01, 0x02, 0x01, 0x02})},
        {3, Framed({0x7E, 0x01, 0x00, 0x06, 0x14, 0x00, 0x01, 0x03, 0x01, 0x02})},
        {4, Framed({0x7E, 0x01, 0x00, 0x04, 0x14, 0x00, 0x01, 0x04})},
    };
    for (const auto& c : cases) {
        // Four zero bytes are the shortest complete answer without an entry. They also set
        // position and sub to 0, hence the reset below.
        library.frames = {Answer(0x14, 0, {0, 0, 0, 0})};
        library.requests.clear();
        position = 0x0102;
        sub = 3;
        Read(c.kind);
        ASSERT_EQ(library.requests.size(), 1u);
        EXPECT_EQ(library.requests[0], c.request) << "kind " << int(c.kind);
    }
}

TEST_F(EntryTest, NoEntryGivesTheNextPosition)
{
    // A leading 0 means no entry; the next position (12 34) and sub (7) follow at once.
    library.frames = {Answer(0x14, 0, {0, 0x12, 0x34, 7})};
    EXPECT_EQ(Read(0), 0);
    EXPECT_EQ(position, 0x1234);
    EXPECT_EQ(sub, 7);
    EXPECT_STREQ(text, L"untouched");
}

TEST_F(EntryTest, EntryWithName)
{
    // After the flag 1 come five entry bytes, then the name length. That length counts the charset
    // byte too, so 3 covers charset 0 and the two letters, and the next position starts right
    // behind them.
    library.frames = {Answer(0x14, 0, {1, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 3, 0, 'A', 'B', 0x56, 0x78, 9})};
    EXPECT_EQ(Read(1), 1);
    EXPECT_EQ(Bytes(entry, entry + 5), (Bytes{0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
    EXPECT_STREQ(text, L"[AB]");
    EXPECT_EQ(position, 0x5678);
    EXPECT_EQ(sub, 9);
}

TEST_F(EntryTest, NameIsDecodedInTheCodePageOfItsCharset)
{
    // Charset 1 is code page 932, where 82 A0 is HIRAGANA LETTER A.
    library.frames = {Answer(0x14, 0, {1, 0, 0, 0, 0, 0, 3, 1, 0x82, 0xA0, 0, 0, 0})};
    EXPECT_EQ(Read(1), 1);
    EXPECT_STREQ(text, L"[\u3042]");
}

TEST_F(EntryTest, TextIsBoundedByTheCallersBuffer)
{
    const Bytes data = {1, 0, 0, 0, 0, 0, 3, 0, 'A', 'B', 0, 0, 0};
    library.frames = {Answer(0x14, 0, data)};
    // "[AB]" needs five characters with its terminator, so a size of 3 leaves room for "[A" and
    // the zero. A size of 0 writes nothing, and the entry still counts as read.
    EXPECT_EQ(Read(1, 3), 1);
    EXPECT_STREQ(text, L"[A");
    EXPECT_EQ(text[3], L'o') << "nothing written past the buffer size";

    std::wcscpy(text, L"untouched");
    library.frames = {Answer(0x14, 0, data)};
    EXPECT_EQ(Read(1, 0), 1);
    EXPECT_STREQ(text, L"untouched");
}

TEST_F(EntryTest, AnswersTooShortForTheirFieldsFail)
{
    // A name length of 0 is refused because it must cover at least the charset byte. In the last
    // case two bytes remain after the name where position and sub need three.
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"no data", {}},
        {"no entry without position", {0, 0x12, 0x34}},
        {"entry without name length", {1, 1, 2, 3, 4, 5}},
        {"name length zero", {1, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0}},
        {"name longer than the answer", {1, 1, 2, 3, 4, 5, 200, 0, 'A', 'B', 0, 0, 0}},
        {"next position missing", {1, 1, 2, 3, 4, 5, 3, 0, 'A', 'B', 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        library.frames = {Answer(0x14, 0, c.data)};
        detail = 5;
        EXPECT_EQ(Read(1), -300);
        EXPECT_EQ(detail, 0);
        EXPECT_EQ(position, 0x0102);
        EXPECT_EQ(sub, 3);
        EXPECT_STREQ(text, L"untouched");
    }
}

} // namespace
