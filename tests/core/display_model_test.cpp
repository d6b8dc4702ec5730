/*
 * Checks the model predicates by brute force: a short text such as "20-2F A0-AF" is expanded into
 * a set of codes, and each table row pairs a predicate with the set it must accept. Two tests walk
 * that table, one over the 256 one-byte codes and one with extra bits above the low byte, so a new
 * row gets both checks. IsOverModelLimit takes a count as well and is tested apart, with its own
 * cases and against UsesSwappedTextBytes. The sets are built during static initialisation, in
 * order of declaration, so they must stay above the table that copies them.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "core/display_model.h"

namespace {

// "10-1F A0-AF 33" -> the set of codes it names.
std::set<int> Codes(const std::string& list)
{
    std::set<int> codes;
    std::istringstream in(list);
    std::string item;
    while (in >> item) {
        // Without a dash, find gives npos, so substr takes the whole item and last equals first:
        // "33" names just 0x33, while "10-1F" names 0x10 to 0x1F inclusive.
        size_t dash = item.find('-');
        // std::stoi throws on text that is not hexadecimal. The lists at namespace scope are
        // parsed before main, so a typing error there ends the program before a test runs.
        int first = std::stoi(item.substr(0, dash), nullptr, 16);
        int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1), nullptr, 16);
        for (int c = first; c <= last; ++c)
            codes.insert(c);
    }
    return codes;
}

std::set<int> Union(std::initializer_list<std::set<int>> sets)
{
    std::set<int> all;
    for (const auto& s : sets)
        all.insert(s.begin(), s.end());
    return all;
}

// The predicate must return exactly 0 or 1, since its result is compared with those numbers and
// not just tested for truth.
struct PredicateCase {
    const char* name;
    int (*predicate)(int);
    std::set<int> codes;
};

const std::set<int> SERIES2 = Codes("20-2F A0-AF");
const std::set<int> SERIES3 = Codes("30-3F B0-BF");
const std::set<int> SERIES4 = Codes("40-4F C0-CF");
const std::set<int> SERIES5 = Codes("50-5F D0-DF");
const std::set<int> SERIES6 = Codes("60-6F E0-EF");
// The upper half is irregular here: series 2 to 6 repeat their whole lower range with the top bit
// set, but series 7 takes just four codes from F0-FF.
const std::set<int> SERIES7 = Codes("70-7F F0 F3 F5 F6");
const std::set<int> MODEL01 = Codes("01 81");
const std::set<int> MODEL02 = Codes("02 0A 82 8A");
// These codes lie inside series 3 and 4, so a predicate may accept 0x31 and still reject its
// neighbour 0x30.
const std::set<int> EXTENDED = Codes("31-33 39 3A 49 B1-B3 B9 BA C9");

const PredicateCase PREDICATES[] = {
    {"IsSeries1Model", IsSeries1Model, Codes("10-1F")},
    {"IsSeries2Model", IsSeries2Model, SERIES2},
    {"IsSeries3Model", IsSeries3Model, SERIES3},
    {"IsSeries4Model", IsSeries4Model, SERIES4},
    {"IsSeries5Model", IsSeries5Model, SERIES5},
    {"IsSeries6Model", IsSeries6Model, SERIES6},
    {"IsSeries7Model", IsSeries7Model, SERIES7},
    {"IsModel01", IsModel01, MODEL01},
    {"IsModel02Or0A", IsModel02Or0A, MODEL02},
    {"IsModel31Or32", IsModel31Or32, Codes("31 32 B1 B2")},
    {"IsModel33", IsModel33, Codes("33 B3")},
    {"IsModel39Or3A", IsModel39Or3A, Codes("39 3A B9 BA")},
    {"IsModel49", IsModel49, Codes("49 C9")},
    {"IsMultiPlcModel", IsMultiPlcModel, Codes("39 3A 49 B9 BA C9")},
    {"IsUnsupportedModel", IsUnsupportedModel, Codes("00 03-07 0B-0F 80 83-89 8B-8F")},
    {"IsSeries0Or1Model", IsSeries0Or1Model, Codes("00 03-07 0B-1F 80 83-89 8B-8F")},
    {"UsesExtendedCommandSet", UsesExtendedCommandSet, EXTENDED},
    {"IsModel75Or76", IsModel75Or76, Codes("75 76 F5 F6")},
    {"IsSeries6HighModel", IsSeries6HighModel, Codes("E0-EF")},
    {"IsListedModel", IsListedModel,
     Codes("00-02 08-0A 10 11 14 15 30 40 52 60 63 6B-6E 70 73 75 76 80-82 8A B0 C0 D2 E3 E5 EC ED F0 F3 F5 F6")},
    {"IsSeries4Or5Model", IsSeries4Or5Model, Union({SERIES4, SERIES5})},
    {"IsSeries3To5Model", IsSeries3To5Model, Union({SERIES3, SERIES4, SERIES5})},
    {"IsSeries267Model", IsSeries267Model, Union({SERIES6, SERIES7, SERIES2, MODEL02, MODEL01})},
    {"UsesLongDeviceRecords", UsesLongDeviceRecords,
     Union({SERIES2, SERIES3, SERIES4, SERIES5, SERIES6, SERIES7, MODEL02, MODEL01})},
    {"IsSeries2To7Model", IsSeries2To7Model,
     Union({SERIES2, SERIES3, SERIES4, SERIES5, SERIES6, SERIES7, MODEL02, MODEL01})},
    {"UsesSwappedTextBytes", UsesSwappedTextBytes,
     Union({SERIES2, SERIES7, SERIES6, MODEL02, MODEL01, EXTENDED})},
    // The memory editor's forms.
    {"IsSeries6LowModel", IsSeries6LowModel, Codes("60-6F")},
    {"IsSeries0Or8xModel", IsSeries0Or8xModel, Codes("00-07 0A-0F 80-8F")},
};

TEST(DisplayModel, EveryPredicateOverAll256Codes)
{
    for (const auto& c : PREDICATES)
        for (int code = 0; code < 256; ++code)
            EXPECT_EQ(c.predicate(code), c.codes.count(code) ? 1 : 0) << c.name << " code 0x" << std::hex << code;
}

TEST(DisplayModel, ListedModelsAreThirtyEight)
{
    // An independent count of the IsListedModel row: adding a code to both the predicate and its
    // row still fails here until the number is changed too.
    int listed = 0;
    for (int code = 0; code < 256; ++code)
        listed += IsListedModel(code) ? 1 : 0;
    EXPECT_EQ(38, listed);
}

TEST(DisplayModel, OnlyTheLowByteCounts)
{
    // Bits above the low byte must not matter: 0x1231 has to give the same answer as 0x31.
    for (const auto& c : PREDICATES)
        for (int code : {0x31, 0x75, 0xF1, 0x00})
            EXPECT_EQ(c.predicate(code | 0x1200), c.predicate(code)) << c.name << " " << code;
}

TEST(DisplayModel, OverModelLimit)
{
    // Pairs on either side of a limit fix it exactly: 0x61 allows 20, 0x70 allows 19, 0x21 allows
    // 16 and 0x01 allows none. Codes such as 0x75 and 0x31 are over even at count 0, while 0x30 is
    // not over at 0xFFFF, the largest count the type holds.
    struct {
        int code;
        unsigned short count;
        int expected;
    } cases[] = {
        {0x61, 20, 0}, {0x61, 21, 1}, {0xE1, 0, 1},  {0x70, 19, 0}, {0x70, 20, 1}, {0x75, 0, 1},
        {0x6B, 0, 0},  {0xEC, 0, 1},  {0x76, 0, 1},  {0xF5, 0, 1},  {0x21, 16, 0}, {0x21, 17, 1},
        {0x01, 0, 0},  {0x01, 1, 1},  {0x8A, 1, 1},  {0x31, 0, 1},  {0x30, 0xFFFF, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOverModelLimit(c.code, c.count), c.expected) << std::hex << c.code << " count " << std::dec
                                                                  << c.count;
}

TEST(DisplayModel, OverModelLimitWithFullCountEqualsSwappedTextBytes)
{
    // Ties two functions together: a code can exceed a limit at all just when it uses swapped text
    // bytes, so changing the model set of one requires changing the other.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(IsOverModelLimit(code, 0xFFFF), UsesSwappedTextBytes(code)) << std::hex << code;
}

}  // namespace
