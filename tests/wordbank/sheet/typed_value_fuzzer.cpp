// Texts a user types: value texts of every type and width, the keypad's
// number kinds with typed keys, the device entry's device and count fields,
// the new sheet's number and the display password. The first byte picks
// the road and its settings, the rest is the text in UTF-16; the device
// entry takes the text before its first comma as the device and the rest
// as the count.
#include <cstddef>
#include <cstdint>

#include "shell/password_dlg_check.h"
#include "core/value_text.h"
#include "tests/wordbank/plcform/editor_plc_fixture.h"
#include "wordbank/sheet/entry_checks.h"
#include "wordbank/sheet/keypad_logic.h"
#include "wordbank/sheet/memory_item.h"
#include "wordbank/resource.h"

namespace {

const wordbank::CPlcInfo& EditorInfo()
{
    static wordbank::CPlcInfo info;
    if (info.deviceKinds.empty()) {
        FillDisplayKinds(info);
        // A kind that runs past 9999, the last address the memory commands
        // reach, so that the entry's refusal of such runs is reached.
        info.deviceKinds.push_back(EditorKind(0xAB, L"WL", 2, 0, 0, 65535, 5, KIND_COMMON));
    }
    return info;
}

void ValueTexts(const CString& text, BYTE settings)
{
    const int width = settings & 1;
    const int type = (settings >> 1) % 9;
    CheckValueText(text.c_str(), width, type);
    const int value = TextToValue(text.c_str(), width, type);
    wchar_t buffer[16];
    ValueToText(static_cast<DWORD>(value), width, buffer, settings & 0x10 ? 4 : 16, type % 8);
    DWORD out = 0;
    ParseValueInRange(text, (settings >> 2) & 3, width, settings >> 4 & 3, &out, 0, 0xFFFFFFFF, settings >> 6);
    ParseItemValue(text, settings & 3);
    ShiftDecimalPoint(text, settings >> 5);
}

void Keypad(const CString& text, BYTE settings)
{
    CKeypadLogic keypad(EditorInfo());
    const int kind = settings % 4;
    keypad.InitText(kind, settings >> 2 & 1, settings >> 3 & 7, text, 0, (settings & 0x40) ? 0xFFFF : 0xFFFFFFFF,
                    settings >> 6);
    keypad.CheckEntry();
    // The same text typed key by key into an empty display.
    KeypadEdit edit;
    for (wchar_t c : text) {
        if (const UINT key = CKeypadLogic::KeyOfChar(c, kind == KEYPAD_HEXADECIMAL ? DIGITS_HEXADECIMAL : 0))
            keypad.PressKey(key, edit);
        edit.start = edit.end = edit.text.GetLength();
    }
    keypad.ValidateNumber();
    keypad.SwitchRadix(kind == KEYPAD_HEXADECIMAL ? 1319 : 1320);
}

void EntryFields(const CString& text, BYTE settings)
{
    const int comma = text.Find(L',');
    const CString device = comma < 0 ? text : text.Left(comma);
    const CString count = comma < 0 ? text : text.Mid(comma + 1);
    CDeviceEntryFields fields(EditorInfo());
    if (settings & 1) {
        fields.ValidateField(IDC_COUNT_TEXT, count);
        fields.ValidateField(IDC_DEVICE_TEXT, device);
    } else {
        fields.ValidateField(IDC_DEVICE_TEXT, device);
        fields.ValidateField(IDC_COUNT_TEXT, count);
    }
    WORD number = 0;
    WORD index = 0;
    CheckNewSheetNumber(text, {0, 1, 2, 7, 255}, number, index);
    const BYTE expected[PASSWORD_LENGTH] = {'A', 'B', 'C', '1', '2', '3', 0, 0};
    CheckPasswordEntry(text, expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const BYTE road = data[0];
    const BYTE settings = data[1];
    CString text;
    for (size_t i = 2; i + 1 < size; i += 2)
        text += static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    switch (road % 3) {
    case 0: ValueTexts(text, settings); break;
    case 1: Keypad(text, settings); break;
    default: EntryFields(text, settings); break;
    }
    return 0;
}
