/*
 * Binds the automatic-setting function and the communication library, and runs one connection at a
 * time through a shared context. Load has to succeed before anything else, since the other methods
 * call through uif or the pointer it resolves. Open then fills the context, AutoSet works on that
 * same context and Close ends it.
 */
#include "tests/addons/autoset/tqwin_session.h"

#include <cstring>

bool CTqWinSession::Load(const std::wstring& folder)
{
    // The library's own folder comes first for its imports, so the stand-in
    // beside it is the one it binds.
    HMODULE module = LoadLibraryExW((folder + L"\\QzTqWin.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        return false;
    m_autoSet = reinterpret_cast<AutoSetCall>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(1))));
    return m_autoSet && uif.Load();
}

CommSettingsBlock CTqWinSession::DeviceSettings(short device) const
{
    CommSettingsBlock block;
    std::memcpy(&block, uif.GetDeviceData(static_cast<WORD>(device)) + UIF_DEVICE_SETTINGS_OFFSET, sizeof block);
    return block;
}

int CTqWinSession::Open(int language, WORD options, short device, short dataBits)
{
    CommSettingsBlock stored = DeviceSettings(device);
    stored.autoSetOptions = options;
    if (dataBits != 0)
        stored.dataBits = dataBits;
    uif.ApplyDeviceSettings(static_cast<WORD>(device), &stored);

    std::memset(&context, 0, sizeof context);
    context.deviceNumber = device;
    uif.InitContext(&context, 2);
    int result = uif.RegisterApplication(&context, L"TARVO");
    if (result != 0 && result != UIF_ERR_ALREADY_REGISTERED)
        return result;
    std::strcpy(context.appName, "TARVO");
    uif.SetLanguage(&context, language);
    if ((result = uif.Open(nullptr, &context)) != 0)
        return result;
    // The connection is already open here, so this path closes it directly: m_open is still false
    // and Close() would return without doing anything.
    if ((result = uif.BeginAccess(&context)) != 0) {
        uif.Close(&context);
        return result;
    }
    m_open = true;
    return 0;
}

int CTqWinSession::AutoSet()
{
    return m_autoSet(0, &context);
}

void CTqWinSession::Close()
{
    // Makes Close harmless after a failed Open or a second time, as when a test has closed the
    // session before its tear-down.
    if (!m_open)
        return;
    uif.EndAccess(&context);
    uif.Close(&context);
    m_open = false;
}
