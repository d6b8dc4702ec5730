/*
 * Copies one parsed sampling setting into the caller's flat record; an unknown number or an empty
 * entry returns false and leaves that record untouched.
 */
#include "trendsetup/system_data_source.h"

bool CSystemDataSource::FindSamplingSetting(BYTE number, SamplingSettingInfo& setting) const
{
    auto it = m_data.samplingSettings.find(number);
    if (it == m_data.samplingSettings.end() || !it->second)
        return false;
    const CSamplingSetting& found = *it->second;
    setting.dataType = found.dataType;
    setting.channelCount = found.channelCount;
    setting.deviceCode = found.bufferDevice.deviceCode;
    setting.bufferAddress = found.bufferDevice.address;
    return true;
}
