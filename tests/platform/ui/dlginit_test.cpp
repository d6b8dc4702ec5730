/*
 * Checks ParseDialogInit on byte sequences put together by Build, first well formed and then
 * damaged. Texts turns the parsed items into strings such as "7:cb:ab", so one comparison covers
 * control id, kind of box, text and order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/dlginit.h"

namespace {

// Builds dialog-init bytes from records; `count` overrides the byte count.
struct Record {
    WORD id;
    WORD message;
    std::string text;
    // Negative means that the real text length is written. The wide type lets 0xFFFFFFFF stay
    // positive and count as an override.
    long long count = -1;
};

std::vector<BYTE> Build(const std::vector<Record>& records, bool terminate = true)
{
    std::vector<BYTE> out;
    // Writes the low byte first, so 0x403 in two bytes becomes 03 04.
    auto put = [&out](unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<BYTE>(value >> (8 * i)));
    };
    for (const Record& r : records) {
        put(r.id, 2);
        put(r.message, 2);
        put(r.count >= 0 ? static_cast<unsigned>(r.count) : static_cast<unsigned>(r.text.size()), 4);
        out.insert(out.end(), r.text.begin(), r.text.end());
    }
    // A control id of 0 ends the list, so two zero bytes are enough.
    if (terminate)
        put(0, 2);
    return out;
}

std::vector<std::string> Texts(const std::vector<BYTE>& data)
{
    std::vector<std::string> texts;
    for (const DialogInitItem& item : ParseDialogInit(data.data(), data.size()))
        texts.push_back(std::to_string(item.controlId) + (item.comboBox ? ":cb:" : ":lb:") + item.text);
    return texts;
}

using Texts_t = std::vector<std::string>;

TEST(DialogInit, ReadsComboAndListItemsInOrder)
{
    std::string japanese = "\xE8\xA8\xAD\xE5\xAE\x9A";  // two characters, UTF-8
    EXPECT_EQ(Texts(Build({{1004, 0x403, std::string("Set 0\0", 6)}, {1004, 0x403, japanese}, {1005, 0x401, "L"}})),
              (Texts_t{"1004:cb:Set 0", "1004:cb:" + japanese, "1005:lb:L"}));
    // A text ends at its first zero; the byte count still finds the next record.
    EXPECT_EQ(Texts(Build({{7, 0x403, std::string("ab\0cd", 5)}, {8, 0x403, "x"}})), (Texts_t{"7:cb:ab", "8:cb:x"}));
    // Records of other messages are passed over.
    EXPECT_EQ(Texts(Build({{7, 0x1234, "skip"}, {8, 0x403, "keep"}})), (Texts_t{"8:cb:keep"}));
    EXPECT_EQ(Texts(Build({{7, 0x403, ""}})), (Texts_t{"7:cb:"}));
}

TEST(DialogInit, DamagedDataKeepsWhatCameBefore)
{
    struct Case {
        const char* name;
        std::vector<BYTE> data;
        Texts_t expected;
    };
    std::vector<BYTE> headerCut = Build({{7, 0x403, "a"}}, false);
    // These are the id 8, the message 0x403 and the first of the four count bytes.
    headerCut.insert(headerCut.end(), {8, 0, 3, 4, 1});  // five of eight header bytes
    // A record whose count runs past the data is dropped whole, not shortened: with 100 announced,
    // "bc" does not appear at all.
    const Case cases[] = {
        {"empty", {}, {}},
        {"one byte", {7}, {}},
        {"terminator only", {0, 0}, {}},
        {"no terminator", Build({{7, 0x403, "a"}}, false), {"7:cb:a"}},
        {"count beyond the end", Build({{7, 0x403, "a"}, {8, 0x403, "bc", 100}}), {"7:cb:a"}},
        {"count of 4 GB", Build({{8, 0x403, "bc", 0xFFFFFFFF}}), {}},
        {"header cut short", headerCut, {"7:cb:a"}},
        {"stops at terminator", Build({{7, 0x403, "a"}, {0, 0x403, "b"}, {9, 0x403, "c"}}), {"7:cb:a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(c.data), c.expected) << c.name;
    // A null pointer must give an empty result even when the size claims there are bytes.
    EXPECT_TRUE(ParseDialogInit(nullptr, 10).empty());
}

}  // namespace
