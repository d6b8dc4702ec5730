/*
 * Forwards a string's data and size to the pointer-and-count overload.
 */
#include "platform/codepage/codepage.h"

std::wstring DecodeCodePage(UINT codePage, const std::string& bytes)
{
    return DecodeCodePage(codePage, bytes.data(), bytes.size());
}
