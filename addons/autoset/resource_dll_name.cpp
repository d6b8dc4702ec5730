/*
 * Maps language numbers and system language ids to the parts of a library's name and joins them;
 * it only builds text and never touches the disk.
 */
#include "addons/autoset/resource_dll_name.h"

#include <cstdio>

const char* ResourceLanguageCode(int languageIndex)
{
    static const char* const codes[] = {"Enu", "Jpn", "Chs", "Cht", "Kor", "Esp", "Ita", "Deu", "Fra", "Thi"};
    return languageIndex >= 0 && languageIndex <= 9 ? codes[languageIndex] : nullptr;
}

int ResourceLanguageOfSystem(WORD languageId)
{
    // The low ten bits are the primary language, so 0x0407 and 0x0807 both give 7, "Deu".
    switch (languageId & 0x3FF) {
    case 0x04:
        return languageId == 0x0404 ? 3 : 2;
    case 0x07:
        return 7;
    case 0x0A:
        return 5;
    case 0x0C:
        return 8;
    case 0x10:
        return 6;
    case 0x11:
        return 1;
    case 0x12:
        return 4;
    case 0x1E:
        return 9;
    default:
        return 0;
    }
}

std::string ResourceVariantSuffix(int variant)
{
    // Integer division: 99 gives quotient 0 and no suffix, 250 gives "002".
    if (variant == -1 || variant / 100 == 0)
        return std::string();
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", variant / 100);
    return digits;
}

bool BuildResourceDllName(const std::string& folder, const char* base, int languageIndex, const std::string& suffix,
                          std::size_t capacity, std::string& name)
{
    std::string built = folder + "\\" + base;
    if (const char* code = ResourceLanguageCode(languageIndex))
        built += code;
    built += suffix;
    name = std::move(built);
    // The terminator counts, so a capacity of 261 admits 260 characters.
    return name.size() + 1 <= capacity;
}
