/*
 * Opens and closes the connection held in the shared LinkContext. Opening clears the context and
 * then registers, sets the language, opens, begins access and runs the automatic setting, in that
 * order on the same context. A failure after Open undoes the access and the open in reverse, and
 * the failing step's code goes out through detail.
 */
#include "shell/display_link.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/language.h"
#include "platform/codepage/codepage.h"
#include "shell/busy_state.h"

// The two numberings agree for 1 to 4 and 7, while 8, 9 and 10 are remapped; any other index, 5
// and 6 included, gives 0.
int LibraryLanguageOf(int uiLanguage)
{
    switch (uiLanguage) {
    case 1: case 2: case 3: case 4: case 7:
        return uiLanguage;
    case 8:
        return 6;
    case 9:
        return 5;
    case 10:
        return 8;
    default:
        return 0;
    }
}

void WriteContextAppName(CommContext& context, const wchar_t* name)
{
    const std::string ansi = EncodeCodePage(THREAD_ANSI_CODE_PAGE, name);
    // Leaves one byte for the terminator written below.
    const size_t copied = std::min(ansi.size(), sizeof context.appName - 1);
    std::memcpy(context.appName, ansi.data(), copied);
    context.appName[copied] = '\0';
}

int OpenDisplayLink(OwnerWindow owner, int* detail)
{
    // A busy answer of an earlier, ended transfer says nothing about this
    // connection.
    ResetBusyState();
    ICommLibrary& library = LinkLibrary();
    CommContext& context = LinkContext();
    CString name;
    name.LoadString(IDS_APPLICATION_NAME);
    std::memset(&context, 0, sizeof context);
    library.InitContext(&context, 2);

    *detail = library.RegisterApplication(&context, name);
    if (*detail != 0 && *detail != LINK_REGISTER_ACCEPTED)
        return LINK_LIBRARY_ERROR;

    WriteContextAppName(context, name);

    library.SetLanguage(&context, LibraryLanguageOf(g_uiLanguage));

    *detail = library.Open(owner, &context);
    if (*detail != 0)
        return LINK_LIBRARY_ERROR;
    *detail = library.BeginAccess(&context);
    // Access never began, so only the open is undone.
    if (*detail != 0) {
        library.Close(&context);
        return LINK_LIBRARY_ERROR;
    }
    *detail = library.TqWinAutoSet(0, &context);
    if (*detail != 0) {
        library.EndAccess(&context);
        library.Close(&context);
        return LINK_LIBRARY_ERROR;
    }
    *detail = library.NotifyConnected(&context, name);
    // A failed notification does not fail the open; its code stays in detail, so callers must
    // judge success by the return value.
    return LINK_OK;
}

int CloseDisplayLink(int* detail)
{
    CommContext& context = LinkContext();
    // The result is dropped so that Close runs in any case and alone sets detail.
    LinkLibrary().EndAccess(&context);
    *detail = LinkLibrary().Close(&context);
    return LINK_OK;
}
