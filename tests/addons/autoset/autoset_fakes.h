// Fakes of everything the automatic setting reaches outside itself. Every
// call goes into one log with the context's flags at that moment, so tests
// can check the order of calls and the flags each call saw.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "addons/autoset/auto_set.h"
#include "addons/autoset/autoset_candidates.h"

struct LoggedCall {
    std::string name;
    std::uint16_t flags;
};

struct CallLog {
    const CommContext* watched = nullptr;
    std::vector<LoggedCall> calls;

    void Add(const std::string& name) { calls.push_back({name, watched ? watched->flags : std::uint16_t(0)}); }
    // The names, space-separated.
    std::string Names() const
    {
        std::string names;
        for (const LoggedCall& call : calls)
            names += (names.empty() ? "" : " ") + call.name;
        return names;
    }
};

// Serial settings as a short text: "baud/parity/bits".
inline std::string LineText(const CommSettingsBlock& block)
{
    return std::to_string(block.baudCode) + "/" + std::to_string(block.parity) + "/" + std::to_string(block.dataBits);
}

class CFakeLibrary : public IAutoSetLibrary {
public:
    explicit CFakeLibrary(CallLog& log) : deviceData(DEVICE_DATA_SETTINGS_OFFSET + sizeof(CommSettingsBlock)), m_log(log)
    {
        CommSettingsBlock stored{};
        stored.connectionType = CONNECTION_RS232C;
        stored.baudCode = 7;
        stored.dataBits = 8;
        SetStoredSettings(stored);
    }

    void SetStoredSettings(const CommSettingsBlock& block)
    {
        std::memcpy(deviceData.data() + DEVICE_DATA_SETTINGS_OFFSET, &block, sizeof block);
    }

    // Answers of IsAutoSetBlocked in turn; 0 once they run out.
    std::vector<short> blocked;
    bool hasDeviceData = true;
    std::vector<BYTE> deviceData;
    int beginAccessResult = 0;
    // The display: 0 when it answers a probe sent with these settings.
    std::function<int(const CommContext&)> answer = [](const CommContext&) { return -10012; };
    // Settings blocks applied to the device, as "baud/parity/bits".
    std::vector<std::string> applied;
    // Every exchange was the probe frame with the answer length preset to
    // the 200-byte answer buffer.
    bool everyExchangeWasTheProbe = true;

    short IsAutoSetBlocked(CommContext*) override
    {
        m_log.Add("blocked");
        if (m_blockedAsked >= blocked.size())
            return 0;
        return blocked[m_blockedAsked++];
    }
    int QueryDword(DWORD* value) override
    {
        m_log.Add("query");
        *value = 0x10000;
        return 0;
    }
    const BYTE* GetDeviceData(WORD) override
    {
        m_log.Add("data");
        return hasDeviceData ? deviceData.data() : nullptr;
    }
    int BeginAccess(CommContext*) override
    {
        m_log.Add("begin");
        return beginAccessResult;
    }
    int EndAccess(CommContext*) override
    {
        m_log.Add("end");
        return 0;
    }
    int ExchangeFrame(CommContext* context, const BYTE* request, int length, BYTE*, short* answerLength) override
    {
        m_log.Add("probe");
        if (length != PROBE_FRAME_SIZE || std::memcmp(request, AutoSetProbeFrame, PROBE_FRAME_SIZE) != 0
            || *answerLength != 200)
            everyExchangeWasTheProbe = false;
        return answer(*context);
    }
    int ApplyDeviceSettings(WORD, const CommSettingsBlock* settings) override
    {
        m_log.Add("apply");
        applied.push_back(LineText(*settings));
        SetStoredSettings(*settings);
        return 0;
    }
    int RefreshConnection(CommContext*, int, char*) override
    {
        m_log.Add("refresh");
        return 0;
    }
    int GetInstallFolder(char*, char* folder, int size) override
    {
        m_log.Add("folder");
        if (size > 0)
            folder[0] = '\0';
        return 0;
    }

private:
    CallLog& m_log;
    size_t m_blockedAsked = 0;
};

class CFakeLock : public IDeviceLock {
public:
    explicit CFakeLock(CallLog& log) : m_log(log) {}
    Wait wait = Wait::Taken;
    short device = -1;

    Wait Take(short deviceNumber) override
    {
        m_log.Add("take");
        device = deviceNumber;
        m_taken = wait == Wait::Taken;
        return wait;
    }
    void Release() override
    {
        if (m_taken)
            m_log.Add("release");
        m_taken = false;
    }

private:
    CallLog& m_log;
    bool m_taken = false;
};

class CFakeDialog : public IStatusDialog {
public:
    explicit CFakeDialog(CallLog& log) : m_log(log) {}
    int result = -1;
    // Run before the dialog ends: what else the dialog does meanwhile.
    std::function<void()> during = [] {};
    // The block the dialog ends with when it gives 1.
    std::function<void(CommSettingsBlock&)> choose = [](CommSettingsBlock&) {};
    CommContext seen{};

    int Run(const CommContext& context, const BYTE* probeFrame, CommSettingsBlock* chosen) override
    {
        m_log.Add("dialog");
        seen = context;
        probeWasTheFrame = std::memcmp(probeFrame, AutoSetProbeFrame, PROBE_FRAME_SIZE) == 0;
        during();
        if (result == 1)
            choose(*chosen);
        return result;
    }
    bool probeWasTheFrame = false;

private:
    CallLog& m_log;
};

class CFakeResources : public IResourceLibrary {
public:
    explicit CFakeResources(CallLog& log) : m_log(log) {}
    void Load(const CommContext*) override { m_log.Add("load"); }
    void Free() override { m_log.Add("free"); }

private:
    CallLog& m_log;
};
