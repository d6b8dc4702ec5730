// Classes of address notations shared by the queries, the formatter and the
// parser of address texts.
#pragma once

// Addresses count bits, 16 to a display word.
inline bool IsBitNotation(int notation)
{
    switch (notation) {
    case 5: case 6: case 12: case 13: case 16: case 18: case 20: return true;
    default: return false;
    }
}

// Devices of these notations may carry a PB number.
inline bool IsPbNotationNumber(int notation) { return notation >= 52 && notation <= 54; }
// Devices of these notations may carry an S number.
inline bool IsSNotationNumber(int notation) { return notation >= 55 && notation <= 60; }

// Address texts of these notations contain hexadecimal digits.
inline bool IsHexNotation(int notation)
{
    switch (notation) {
    case 1: case 3: case 10: case 11: case 12: case 19: case 49: case 50: case 51: case 52: case 54:
        return true;
    default:
        return (notation >= 21 && notation <= 30) || (notation >= 56 && notation <= 60);
    }
}

// In the 32-bit ranges of some PLC types a kind holds double words from this
// address on; a run never crosses it.
constexpr unsigned k32BitRangeStart = 200;

// A run of double words there takes half its units, rounded up.
inline unsigned HalfRoundedUp(unsigned count) { return count / 2 + count % 2; }
