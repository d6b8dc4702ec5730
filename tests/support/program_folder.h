// The folder of the running test program, where the build puts the
// programs, libraries and resource libraries a Windows test uses.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

inline std::filesystem::path ProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return std::filesystem::path(path).parent_path();
}
