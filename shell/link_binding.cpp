#include "shell/link_binding.h"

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
