#include "addons/autoset/auto_set.h"

#include <cstring>

#include "addons/autoset/autoset_candidates.h"
#include "addons/autoset/status_dialog_steps.h"

namespace {

// Holds the resource library from the start of a call to every return.
class CHeldResources {
public:
    CHeldResources(IResourceLibrary& resources, const CommContext* context) : m_resources(resources)
    {
        m_resources.Load(context);
    }
    ~CHeldResources() { m_resources.Free(); }
    CHeldResources(const CHeldResources&) = delete;
    CHeldResources& operator=(const CHeldResources&) = delete;

private:
    IResourceLibrary& m_resources;
};

bool RefusesAutoSet(std::int16_t connectionType)
{
    return connectionType == 6 || connectionType == 7;
}

// Tries the candidates one probe each, writing them into the context's own
// settings; 0 as soon as one answers, else the last probe's result.
int SilentSearch(IAutoSetLibrary& library, CommContext* context)
{
    const WORD device = static_cast<WORD>(context->deviceNumber);
    const std::uint16_t options = context->settings.autoSetOptions;
    context->flags |= CTX_FLAG_SILENT_SCAN;
    int result = -1;
    for (int row = 0; row < CANDIDATE_COUNT; row = NextSilentRow(row, options)) {
        const AutoSetCandidate& candidate = AutoSetCandidates[row];
        if (options & AUTOSET_VARY_BAUD)
            context->settings.baudCode = candidate.baudCode;
        if (options & AUTOSET_VARY_PARITY)
            context->settings.parity = candidate.parity;
        context->settings.dataBits = candidate.dataBits;
        library.ApplyDeviceSettings(device, &context->settings);
        result = ProbeOnce(library, context, AutoSetProbeFrame);
        if (result == 0)
            break;
    }
    context->flags &= static_cast<std::uint16_t>(~CTX_FLAG_SILENT_SCAN);
    return result;
}

int RunStatusDialog(IStatusDialog& dialog, CommContext* context)
{
    CommSettingsBlock chosen;
    std::memcpy(&chosen, &context->settings, sizeof chosen);
    if (dialog.Run(*context, AutoSetProbeFrame, &chosen) != 1)
        return TQ_ERR_AUTOSET_FAILED;
    std::memcpy(&context->settings, &chosen, sizeof chosen);
    return 0;
}

// The access taken for the setting, ended once on every way out.
class CHeldAccess {
public:
    CHeldAccess(IAutoSetLibrary& library, CommContext* context) : m_library(library), m_context(context) {}
    ~CHeldAccess() { m_library.EndAccess(m_context); }
    CHeldAccess(const CHeldAccess&) = delete;
    CHeldAccess& operator=(const CHeldAccess&) = delete;

private:
    IAutoSetLibrary& m_library;
    CommContext* m_context;
};

// The setting under the device lock. Every way out that did not end with a
// display answering, an exception included, applies the saved settings
// again, so the device is never left on a candidate that did not answer;
// then the setting's flags are cleared and the lock is given back.
class CHeldSetting {
public:
    CHeldSetting(IAutoSetLibrary& library, IDeviceLock& lock, CommContext* context, const CommSettingsBlock& saved)
        : m_library(library), m_lock(lock), m_context(context), m_saved(saved)
    {
        m_context->flags |= CTX_FLAG_AUTOSET;
    }
    ~CHeldSetting()
    {
        if (!m_answered)
            Restore();
        m_context->flags &= static_cast<std::uint16_t>(~(CTX_FLAG_AUTOSET | CTX_FLAG_SILENT_SCAN));
        m_lock.Release();
    }
    CHeldSetting(const CHeldSetting&) = delete;
    CHeldSetting& operator=(const CHeldSetting&) = delete;

    void Answered() { m_answered = true; }

private:
    void Restore()
    {
        m_library.ApplyDeviceSettings(static_cast<WORD>(m_context->deviceNumber), &m_saved);
        char scratch[80] = {};
        m_context->flags |= CTX_FLAG_AUTOSET | CTX_FLAG_RESTORE;
        m_library.RefreshConnection(m_context, 0, scratch);
        m_context->flags &= static_cast<std::uint16_t>(~CTX_FLAG_RESTORE);
    }

    IAutoSetLibrary& m_library;
    IDeviceLock& m_lock;
    CommContext* m_context;
    const CommSettingsBlock& m_saved;
    bool m_answered = false;
};

} // namespace

int RunAutoSet(const AutoSetServices& services, CommContext* context)
{
    IAutoSetLibrary& library = services.library;
    CHeldResources resources(services.resources, context);

    if (library.IsAutoSetBlocked(context) != 0)
        return 0;
    if (context->settings.autoSetOptions == 0)
        return 0;
    DWORD unused = 0;
    library.QueryDword(&unused);

    const BYTE* deviceData = library.GetDeviceData(static_cast<WORD>(context->deviceNumber));
    if (!deviceData)
        return TQ_ERR_AUTOSET_FAILED;
    CommSettingsBlock saved;
    std::memcpy(&saved, deviceData + DEVICE_DATA_SETTINGS_OFFSET, sizeof saved);
    if (RefusesAutoSet(saved.connectionType))
        return TQ_ERR_TYPE_REFUSED;

    if (const int access = library.BeginAccess(context))
        return access;
    CHeldAccess access(library, context);
    if (services.lock.Take(context->deviceNumber) == IDeviceLock::Wait::TimedOut)
        return TQ_ERR_DEVICE_LOCK;
    CHeldSetting setting(library, services.lock, context, saved);

    int result = ProbeWithRetry(library, context, AutoSetProbeFrame);
    // The library is asked again only when a search would otherwise run.
    if (result != 0 && context->settings.connectionType == CONNECTION_RS232C
        && library.IsAutoSetBlocked(context) == 0) {
        result = SilentSearch(library, context);
        if (result != 0)
            result = RunStatusDialog(services.dialog, context);
    }
    if (result == 0)
        setting.Answered();
    return result;
}
