// What the settings dialog offers for each field of a device's settings
// block, kept apart from the window so it can be tested anywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/qzzoruserif/comm_context.h"

enum class SettingField { ConnectionType, ComPort, Baud, DataBits, Parity, StopBits };

struct SettingChoice {
    std::int16_t value;
    std::wstring text;
};

// The choices of a field in their order. A current value that is not among
// them is added at the end with its number, so that OK never changes a
// value the user left alone.
std::vector<SettingChoice> FieldChoices(SettingField field, std::int16_t current);

std::int16_t FieldValue(const CommSettingsBlock& block, SettingField field);
void SetFieldValue(CommSettingsBlock& block, SettingField field, std::int16_t value);

// The automatic-setting bits the dialog shows as check boxes; other bits of
// the options word are kept.
constexpr std::uint16_t AUTO_SET_BITS[] = {AUTOSET_VARY_DATABITS, AUTOSET_VARY_PARITY, AUTOSET_VARY_BAUD};
