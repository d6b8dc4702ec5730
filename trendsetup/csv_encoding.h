// Text of the CSV file as bytes of code page 932, whatever the UI language.
#pragma once

#include <string>

std::string EncodeCsvText(const std::wstring& text);
