#include "shell/display_link.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/language.h"
#include "platform/codepage/codepage.h"
#include "shell/frame_protocol.h"

namespace {

ICommLibrary* g_library = nullptr;
ILinkHost* g_host = nullptr;
CommContext g_context;

} // namespace

void BindDisplayLink(ICommLibrary* library, ILinkHost* host)
{
    g_library = library;
    g_host = host;
}

ICommLibrary& LinkLibrary()
{
    return *g_library;
}

ILinkHost& LinkHost()
{
    return *g_host;
}

CommContext& LinkContext()
{
    return g_context;
}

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
    const std::string ansi = EncodeCodePage(kThreadAnsiCodePage, name);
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
    CString name;
    name.LoadString(IDS_APPLICATION_NAME);
    std::memset(&g_context, 0, sizeof g_context);
    library.InitContext(&g_context, 2);

    *detail = library.RegisterApplication(&g_context, name);
    if (*detail != 0 && *detail != LINK_REGISTER_ACCEPTED)
        return LINK_LIBRARY_ERROR;

    WriteContextAppName(g_context, name);

    library.SetLanguage(&g_context, LibraryLanguageOf(g_uiLanguage));

    *detail = library.Open(owner, &g_context);
    if (*detail != 0)
        return LINK_LIBRARY_ERROR;
    *detail = library.BeginAccess(&g_context);
    if (*detail != 0) {
        library.Close(&g_context);
        return LINK_LIBRARY_ERROR;
    }
    *detail = library.TqWinAutoSet(0, &g_context);
    if (*detail != 0) {
        library.EndAccess(&g_context);
        library.Close(&g_context);
        return LINK_LIBRARY_ERROR;
    }
    *detail = library.NotifyConnected(&g_context, name);
    return LINK_OK;
}

int CloseDisplayLink(int* detail)
{
    LinkLibrary().EndAccess(&g_context);
    *detail = LinkLibrary().Close(&g_context);
    return LINK_OK;
}

namespace {

UINT StatusStringId(int status)
{
    switch (status) {
    case 1: return IDS_LINK_STATUS_1;
    case 2: return IDS_LINK_STATUS_2;
    case 17: return IDS_LINK_STATUS_17;
    case 23: return IDS_LINK_STATUS_23;
    case 32: return IDS_LINK_STATUS_32;
    case 48: return IDS_LINK_STATUS_48;
    case 64: return IDS_LINK_STATUS_64;
    case 80: return IDS_LINK_NO_ANSWER;
    default: return 0;
    }
}

} // namespace

CString LibraryErrorText(int code)
{
    char text[UIF_ERROR_TEXT_SIZE] = {};
    LinkLibrary().GetErrorText(code, text, sizeof text);
    return DecodeCodePage(kThreadAnsiCodePage, text, sizeof text);
}

void GetCommErrorText(CString& out, int result, int detail)
{
    out.Empty();
    switch (result) {
    case LINK_OK:
    case LINK_CANCELLED:
        return;
    case LINK_NO_MEMORY:
        out.LoadString(IDS_LINK_NO_MEMORY);
        return;
    case LINK_SHORT_WRITE:
        out.LoadString(IDS_LINK_SHORT_WRITE);
        return;
    case LINK_LIBRARY_ERROR:
        out = LibraryErrorText(detail);
        return;
    case LINK_DISPLAY_STATUS: {
        if (detail == 0)
            return;
        const UINT id = StatusStringId(detail);
        if (id != 0) {
            out.LoadString(id);
        } else {
            CString format;
            format.LoadString(IDS_LINK_STATUS_OTHER);
            out.Format(format, detail);
        }
        return;
    }
    default:
        out.LoadString(IDS_LINK_NO_ANSWER);
        return;
    }
}

void ShowCommError(int result, int detail)
{
    if (result == LINK_CANCELLED)
        return;
    CString text;
    GetCommErrorText(text, result, detail);
    LinkHost().ShowMessage(text);
}
