/*
 * Makes, frees and replaces owned strings, using NULL both for empty text and for a failed
 * allocation.
 */
#include "addons/filecopy/owned_text.h"

#include "addons/filecopy/filecopy_heap.h"

char* CopyText(const char* text) noexcept
{
    if (text == nullptr || text[0] == '\0') {
        return nullptr;
    }
    size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    // One extra byte holds the terminator, which the loop below copies too: "abc" takes 4 bytes.
    char* copy = static_cast<char*>(FileCopyAlloc(length + 1));
    if (copy == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i <= length; ++i) {
        copy[i] = text[i];
    }
    return copy;
}

void FreeText(char* text) noexcept
{
    if (text != nullptr) {
        FileCopyFree(text);
    }
}

void ReplaceText(char*& owned, const char* text) noexcept
{
    // Copying before freeing lets text point into the old string.
    char* copy = CopyText(text);
    FreeText(owned);
    owned = copy;
}
