/*
 * Wipes and refills the shared connection block, registers the program under its name, and opens
 * the settings dialog on the result. The block is rebuilt on every run.
 */
#include "app/comm_settings.h"

#include <cstring>
#include <string>

#include "core/language.h"
#include "platform/resstring.h"
#include "shell/display_link.h"

void RunCommSettingsCommand(OwnerWindow owner, CommSettingsDialogFn dialog)
{
    std::wstring name;
    LoadResourceString(IDS_APPLICATION_NAME, name);

    CommContext& context = LinkContext();
    std::memset(&context, 0, sizeof context);
    ICommLibrary& library = LinkLibrary();
    library.InitContext(&context, 2);
    // Stays null unless registration returns 0, so the dialog never gets a block without name and
    // language.
    CommContext* passed = nullptr;
    if (library.RegisterApplication(&context, name.c_str()) == 0) {
        WriteContextAppName(context, name.c_str());
        library.SetLanguage(&context, LibraryLanguageOf(g_uiLanguage));
        passed = &context;
    }

    WORD options[COMM_SETTINGS_OPTION_COUNT] = {};
    options[4] = 1;
    options[6] = 1;
    options[16] = 1;
    dialog(passed, name.c_str(), owner, L"", L"", 0, 0, options, COMM_SETTINGS_OPTION_COUNT, 0, 0, 0, 1, 0);
}
