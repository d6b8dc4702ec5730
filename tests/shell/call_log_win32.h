// The call log the communication library writes when the tests ask it to:
// where to put it and what it says.
#pragma once

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

// A file of the given name in the temporary folder.
inline std::string TempPath(const char* name)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

// The ordinals of the library's call log, in order.
inline std::string LoggedOrdinals(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::string ordinals;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string ordinal;
        fields >> ordinal;
        ordinals += (ordinals.empty() ? "" : " ") + ordinal;
    }
    return ordinals;
}
