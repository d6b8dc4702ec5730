// The display's system data as the read command sees it: the parsed file
// and the sampling settings it holds.
#pragma once

#include "plcinfo/sysfile/system_data.h"
#include "trendsetup/read_command.h"

class CSystemDataSource : public ISystemData {
public:
    int ReadSystemFile(const CString& path) override { return m_data.ReadSystemFile(path); }
    bool FindSamplingSetting(BYTE number, SamplingSettingInfo& setting) const override;

private:
    CDisplaySystemData m_data;
};
