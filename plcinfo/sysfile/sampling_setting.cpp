/*
 * Fills a new sampling setting with its default devices and compares two settings. The charset
 * comes from the lookup registered at that moment, so the application has to register before it
 * builds settings.
 */
#include "plcinfo/sysfile/sampling_setting.h"

#include "plcinfo/sysfile/plc_file_lookup.h"
#include "plcinfo/devices/plc_info.h"

// Needs PLC information that has a default-device set, and a slot inside its arrays.
void SetToDefaultSlot(CDevice& device, CPlcInfo& info, int slot)
{
    const DefaultDeviceSet* set = info.GetDefaultDevices();
    device.deviceCode = set->codes[slot];
    device.address = set->addresses[slot];
    device.bit = NO_BIT;
}

CSamplingSetting::CSamplingSetting(CPlcInfo* plcInfo) : nameCharset(PlcFileLookup().TextCharset())
{
    if (plcInfo) {
        SetToDefaultSlot(channelDevice, *plcInfo, 1);
        SetToDefaultSlot(triggerDevice, *plcInfo, 0);
        SetToDefaultSlot(bufferDevice, *plcInfo, 9);
    }
}

bool CSamplingSetting::operator==(const CSamplingSetting& other) const
{
    // triggerDevice and triggerWord both count, whichever of them the flags select.
    return nameCharset == other.nameCharset && name == other.name && stationByte == other.stationByte &&
           channelDevice == other.channelDevice && dataType == other.dataType &&
           channelCount == other.channelCount && flags == other.flags && triggerDevice == other.triggerDevice &&
           triggerWord == other.triggerWord && bufferDevice == other.bufferDevice &&
           bufferLength == other.bufferLength;
}
