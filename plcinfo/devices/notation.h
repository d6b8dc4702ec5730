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

// The radix of a notation whose whole address text is one number; 0 for
// the notations with a grammar of their own.
inline int PlainNotationRadix(int notation)
{
    switch (notation) {
    case 0: case 6: case 9: case 13: case 14: case 53: case 55:
        return 10;
    case 1: case 12: case 19: case 24: case 25: case 26: case 27: case 28: case 58:
        return 16;
    case 2: case 5:
        return 8;
    default:
        return 0;
    }
}

// 0, or the code (-100 to -104) of an address that its bit-counting
// notation does not allow.
inline int NotationAlignmentError(int notation, unsigned address)
{
    switch (notation) {
    case 5: return (address & 0xF) == 0 ? 0 : -102;
    case 6: return (address & 0xF) == 0 ? 0 : -101;
    case 12: return (address & 0xF) == 0 ? 0 : -100;
    case 9: return (address & 1) == 0 ? 0 : -103;
    case 13: return (address & 0xF) == 1 ? 0 : -104;
    default: return 0;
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
