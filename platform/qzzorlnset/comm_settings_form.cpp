/*
 * Maps each settings field to the values the dialog offers and to its member in the settings
 * block. The dialog asks FieldValue for the stored number, passes it to FieldChoices to build the
 * list, and writes the selected number back with SetFieldValue. The numbers are the block's own
 * codes, so they need no conversion on the way.
 */
#include "platform/qzzorlnset/comm_settings_form.h"

#include <algorithm>

namespace {

// The value of each pair is what the block stores, the text is only for display: baud code 5 shows
// as 38400.
std::vector<SettingChoice> OfferedChoices(SettingField field)
{
    switch (field) {
    case SettingField::ConnectionType:
        return {{CONNECTION_RS232C, L"RS-232C"}, {CONNECTION_MODEM, L"Modem"}};
    case SettingField::ComPort:
        return {{1, L"COM1"}, {2, L"COM2"}, {3, L"COM3"}, {4, L"COM4"}, {5, L"COM5"}, {6, L"COM6"}};
    case SettingField::Baud:
        return {{3, L"9600"}, {4, L"19200"}, {5, L"38400"}, {6, L"57600"}, {7, L"115200"}};
    case SettingField::DataBits:
        return {{7, L"7"}, {8, L"8"}};
    case SettingField::Parity:
        return {{0, L"None"}, {1, L"Odd"}, {2, L"Even"}};
    case SettingField::StopBits:
        return {{1, L"1"}, {2, L"2"}};
    }
    // Only a value outside the enumeration gets here; FieldChoices then offers just the current
    // number.
    return {};
}

} // namespace

std::vector<SettingChoice> FieldChoices(SettingField field, std::int16_t current)
{
    std::vector<SettingChoice> choices = OfferedChoices(field);
    const bool listed = std::any_of(choices.begin(), choices.end(),
                                    [current](const SettingChoice& c) { return c.value == current; });
    // A stored baud code of 2 is not offered, so the list ends with "(2)" and the dialog can still
    // select it.
    if (!listed)
        choices.push_back({current, L"(" + std::to_wstring(current) + L")"});
    return choices;
}

std::int16_t FieldValue(const CommSettingsBlock& block, SettingField field)
{
    switch (field) {
    case SettingField::ConnectionType:
        return block.connectionType;
    case SettingField::ComPort:
        return block.comPort;
    case SettingField::Baud:
        return block.baudCode;
    case SettingField::DataBits:
        return block.dataBits;
    case SettingField::Parity:
        return block.parity;
    case SettingField::StopBits:
        return block.stopBits;
    }
    return 0;
}

void SetFieldValue(CommSettingsBlock& block, SettingField field, std::int16_t value)
{
    switch (field) {
    case SettingField::ConnectionType:
        block.connectionType = value;
        break;
    case SettingField::ComPort:
        block.comPort = value;
        break;
    case SettingField::Baud:
        block.baudCode = value;
        break;
    case SettingField::DataBits:
        block.dataBits = value;
        break;
    case SettingField::Parity:
        block.parity = value;
        break;
    case SettingField::StopBits:
        block.stopBits = value;
        break;
    }
}
