/*
 * Stores names on both sides of the inline limit and reads them back after copies, moves,
 * assignments and table growth. The two kinds of storage need different handling, so the tests
 * cross from one to the other as well as staying within each. Parts of a name assigned to itself
 * and widened bytes complete the checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "plcinfo/devices/kind_name.h"

namespace {

// Names on both sides of the inline room: each must survive a copy, a move
// and a table that grows, and give back exactly its characters.
TEST(KindName, KeepsEveryLengthThroughCopiesAndMoves)
{
    const size_t room = CKindName::INLINE_CHARS;
    // Lengths 0, 1, the limit itself, one above it and well above it.
    const std::wstring texts[] = {L"", L"D", std::wstring(room, L'X'), std::wstring(room + 1, L'Y'),
                                  L"A long device kind name" + std::wstring(40, L'Z')};
    for (const std::wstring& text : texts) {
        CKindName name(text);
        EXPECT_EQ(text, name.Str());
        EXPECT_EQ(text.size(), name.size());
        EXPECT_EQ(L'\0', name.c_str()[name.size()]);

        CKindName copy(name);
        // The copy is taken first, because the move must leave the source empty.
        CKindName moved(std::move(name));
        EXPECT_EQ(text, copy.Str());
        EXPECT_EQ(text, moved.Str());
        EXPECT_TRUE(name.empty());

        // Assignments over a name of the other kind of storage.
        CKindName over(text.size() > room ? L"S" : L"a name longer than the inline room");
        // The target starts with the opposite storage, so assignment has to switch over and drop
        // the old contents.
        over = moved;
        EXPECT_EQ(text, over.Str());
        over = std::move(copy);
        EXPECT_EQ(text, over.Str());
        EXPECT_TRUE(copy.empty());
        // Self-assignment must not release or clear the characters before they are read.
        over = over;
        EXPECT_EQ(text, over.Str());
    }

    // Lengths cycle from 0 to 19, so a growing table has to move names of many lengths.
    std::vector<CKindName> table;
    for (int i = 0; i < 100; ++i)
        table.emplace_back(std::wstring(static_cast<size_t>(i % 20), static_cast<wchar_t>(L'A' + i % 26)));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(std::wstring(static_cast<size_t>(i % 20), static_cast<wchar_t>(L'A' + i % 26)), table[i].Str());
}

TEST(KindName, AssignsPartsOfItselfAndWidensBytes)
{
    const std::wstring long_text(CKindName::INLINE_CHARS + 5, L'Q');
    for (const std::wstring& text : {std::wstring(L"ABCD"), long_text}) {
        CKindName name(text);
        // The view points into the name's own characters, so they must be read before that storage
        // is overwritten or released.
        name = name.View().substr(1);
        EXPECT_EQ(text.substr(1), name.Str());
    }

    CKindName name;
    // Each byte becomes one character of the same value: 0xC4 gives U+00C4 and must not be
    // sign-extended to 0xFFC4.
    name.AssignBytes("\xC4x");
    EXPECT_EQ(L"\u00C4x", name.Str());
    name.AssignBytes(std::string(30, '\xFF'));
    EXPECT_EQ(std::wstring(30, L'\u00FF'), name.Str());
    name.AssignBytes("");
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(L"", name);
}

}  // namespace
