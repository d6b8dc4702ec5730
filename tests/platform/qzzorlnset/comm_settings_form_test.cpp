// The settings form: each field reads and writes its own bytes of the
// block and nothing else, and a value the form does not list survives.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/qzzorlnset/comm_settings_form.h"

namespace {

// Each offset is where a two-byte field starts in the block. The offsets jump from 2 to 8, so
// bytes 4 to 7 belong to no field in this table and must stay untouched in each round.
const struct {
    SettingField field;
    size_t offset;
} FIELDS[] = {
    {SettingField::ConnectionType, 0}, {SettingField::ComPort, 2}, {SettingField::Baud, 8},
    {SettingField::DataBits, 10},      {SettingField::Parity, 12}, {SettingField::StopBits, 14},
};

} // namespace

TEST(CommSettingsForm, EachFieldOwnsItsTwoBytes)
{
    for (const auto& f : FIELDS) {
        SCOPED_TRACE(testing::Message() << "offset " << f.offset);
        CommSettingsBlock block;
        // The fill byte differs from both bytes of the value written below, so a stray write to
        // another byte shows up.
        std::memset(&block, 0xA5, sizeof(block));
        unsigned char before[sizeof(block)];
        std::memcpy(before, &block, sizeof(block));

        // The two bytes of 0x0102 differ, so the checks also fix their order: the low byte 0x02
        // goes first, at the offset, and 0x01 follows it.
        SetFieldValue(block, f.field, 0x0102);
        EXPECT_EQ(FieldValue(block, f.field), 0x0102);
        unsigned char after[sizeof(block)];
        std::memcpy(after, &block, sizeof(block));
        EXPECT_EQ(after[f.offset], 0x02);
        EXPECT_EQ(after[f.offset + 1], 0x01);
        for (size_t i = 0; i < sizeof(block); ++i) {
            if (i != f.offset && i != f.offset + 1) {
                ASSERT_EQ(after[i], before[i]) << "byte " << i;
            }
        }
    }
}

TEST(CommSettingsForm, UnlistedValueIsOfferedSoItSurvives)
{
    const std::vector<SettingChoice> listed = FieldChoices(SettingField::Baud, 7);
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed.back().value, 7);
    EXPECT_EQ(listed.back().text, L"115200");

    // Code 9 is not among the five listed choices, so it is appended as a sixth with its number in
    // brackets as text.
    const std::vector<SettingChoice> unlisted = FieldChoices(SettingField::Baud, 9);
    ASSERT_EQ(unlisted.size(), 6u);
    EXPECT_EQ(unlisted.back().value, 9);
    EXPECT_EQ(unlisted.back().text, L"(9)");

    const std::vector<SettingChoice> ports = FieldChoices(SettingField::ComPort, 0);
    EXPECT_EQ(ports.front().text, L"COM1");
    EXPECT_EQ(ports.back().value, 0) << "a zeroed block keeps port 0 unless the user picks one";
}
