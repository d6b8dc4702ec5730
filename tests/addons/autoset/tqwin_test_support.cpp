/*
 * Sets up a private copy of the libraries for a test run and wraps the remote-control helpers, so
 * that a failed read becomes a visible text and a failed click is tried again until the time is
 * up.
 */
#include "tests/addons/autoset/tqwin_test_support.h"

#include <random>

fs::path InstallTqWin(const std::string& name, const ResourceCopies& resources)
{
    // The random number keeps runs that use the same name apart.
    const fs::path folder =
        fs::temp_directory_path() / ("zd_tqwin_" + name + "_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    for (const wchar_t* file : {L"QzTqWin.dll", L"QzZorUserIF.dll"})
        fs::copy_file(ProgramFolder() / file, folder / file, fs::copy_options::overwrite_existing);
    for (const auto& [file, as] : resources)
        fs::copy_file(ProgramFolder() / file, folder / as, fs::copy_options::overwrite_existing);
    return folder;
}

std::wstring ControlText(HWND window, int id)
{
    std::wstring text;
    if (!GetControlText(FindControl(window, id), text))
        return L"(no answer)";
    return text;
}

bool ClickCancelWhenReady(HWND dialog)
{
    return WaitUntil([&] { return ClickButton(dialog, IDCANCEL) == ControlResult::Ok; }, 20000);
}
