// The communication library's exports resolved by ordinal, the way the
// programs bind them.
#pragma once

#include "platform/qzzoruserif/qzzoruserif.h"

struct UifByOrdinal {
    decltype(&UifInitContext) InitContext = nullptr;
    decltype(&UifRegisterApplication) RegisterApplication = nullptr;
    decltype(&UifSetLanguage) SetLanguage = nullptr;
    decltype(&UifOpen) Open = nullptr;
    decltype(&UifBeginAccess) BeginAccess = nullptr;
    decltype(&UifEndAccess) EndAccess = nullptr;
    decltype(&UifClose) Close = nullptr;
    decltype(&UifNotifyConnected) NotifyConnected = nullptr;
    decltype(&UifExchangeFrame) ExchangeFrame = nullptr;
    decltype(&UifExchangeText) ExchangeText = nullptr;
    decltype(&UifGetErrorText) GetErrorText = nullptr;
    decltype(&UifQueryDword) QueryDword = nullptr;
    decltype(&UifRefreshConnection) RefreshConnection = nullptr;
    decltype(&UifApplyDeviceSettings) ApplyDeviceSettings = nullptr;
    decltype(&UifIsAutoSetBlocked) IsAutoSetBlocked = nullptr;
    decltype(&UifGetInstallFolder) GetInstallFolder = nullptr;
    decltype(&UifGetDeviceData) GetDeviceData = nullptr;

    // Loads the library and resolves every export; false when one is
    // missing.
    bool Load();
};
