# The library's exports: name, ordinal, bytes of arguments (for the i686
# decoration). The .def files and the ordinal test come from this one list.
set(ZD_UIF_EXPORTS
  UifQueryDword 1 4
  UifOpen 8 8
  UifClose 14 4
  UifRefreshConnection 15 12
  UifRegisterApplication 41 8
  UifNotifyConnected 42 8
  UifBeginAccess 59 4
  UifEndAccess 61 4
  UifExchangeText 63 20
  UifGetErrorText 70 12
  UifApplyDeviceSettings 138 8
  UifIsAutoSetBlocked 151 4
  UifSetLanguage 153 8
  UifExchangeFrame 180 20
  UifInitContext 204 8
  UifGetInstallFolder 256 12
  UifGetDeviceData 282 4)
