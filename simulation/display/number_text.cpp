/*
 * Turns number texts into values digit by digit, with one digit table serving both bases, and
 * leaves the caller's value untouched on failure.
 */
#include "simulation/display/number_text.h"

bool ParseNumberText(const std::string& text, unsigned long long limit, unsigned long long* value)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::size_t start = hex ? 2 : 0;
    if (text.size() == start)
        return false;
    unsigned long long result = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0 || (!hex && digit > 9))
            return false;
        result = result * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        // Checked after each digit, so a long text stops early: with limit 255, "256" goes 2, 25,
        // 256 and fails.
        if (result > limit)
            return false;
    }
    *value = result;
    return true;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
