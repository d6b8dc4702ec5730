/*
 * Two lookups that can be chained: a keyboard layout identifier gives a language index, the index
 * gives a code page, and unknown input ends at 1252.
 */
#include "wordbank/sheet/language_helpers.h"

int CodePageOfLanguage(int language)
{
    switch (language) {
    case 1: return 932;
    case 2: return 936;
    case 3: return 950;
    case 4: return 949;
    case 5: return 874;
    default: return 1252;
    }
}

int LanguageOfLayoutId(WORD languageId)
{
    switch (languageId) {
    case 1041: return 1;
    case 2052: return 2;
    case 1028: return 3;
    case 1042: return 4;
    case 1054: return 5;
    default: return 0;
    }
}
