/*
 * Fills a system data object with default devices and one sampling setting, then hands it to
 * WriteSystemFile.
 */
#include "plcinfo/sysfile/system_sample.h"

#include "plcinfo/devices/plc_info.h"
#include "plcinfo/sysfile/system_data.h"

int WriteSampleSystemFile(const CString& path, CPlcInfo& unit0, const SampleSystemFile& sample)
{
    CDisplaySystemData data;
    // Taking the type from unit0 keeps WriteSystemFile from reloading the device table, so the
    // default devices set below fit the table used for writing.
    data.plcTypes[0] = unit0.plcType;
    data.modelCode = sample.modelCode;
    data.name = sample.name;
    for (CDevice* device : {&data.systemDevice1, &data.systemDevice2, &data.auxDevice, &data.extraDevice,
                            &data.samplingDevice, &data.optionDevice, &data.secondOptionDevice})
        SetToDefaultSlot(*device, unit0, 0);
    for (SystemDeviceEntry* table : {data.table1, data.table2})
        for (int i = 0; i < 6; ++i)
            SetToDefaultSlot(table[i].device, unit0, 0);
    for (AuxSetting& aux : data.auxSettings) {
        // The first device uses default slot 1, unlike the other devices here, which use slot 0.
        SetToDefaultSlot(aux.firstDevice, unit0, 1);
        SetToDefaultSlot(aux.secondDevice, unit0, 0);
    }

    auto setting = std::make_unique<CSamplingSetting>(&unit0);
    setting->name = sample.settingName;
    setting->nameCharset = data.nameCharset;
    setting->dataType = sample.dataType;
    setting->channelCount = sample.channelCount;
    setting->bufferLength = sample.bufferLength;
    // The buffer address counts only together with a device code; with code 0 it is ignored.
    if (sample.bufferDeviceCode != 0) {
        setting->bufferDevice.deviceCode = sample.bufferDeviceCode;
        setting->bufferDevice.address = sample.bufferAddress;
    } else {
        SetToDefaultSlot(setting->bufferDevice, unit0, 0);
    }
    // The map takes over ownership. Key 0 becomes bit 0x01 of the enable byte.
    data.samplingSettings[0] = std::move(setting);
    return data.WriteSystemFile(path, &unit0, 0);
}
