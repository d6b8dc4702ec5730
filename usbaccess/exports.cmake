# The library's exports: name, ordinal, bytes of arguments (for the i686
# decoration). The .def files come from this list; the tests keep tables of
# their own, so a drift here shows.
set(ZD_ZDUSB_EXPORTS
  ZdUSB_Open_mask 1 24
  ZdUSB_Open 2 0
  ZdUSB_Close 3 4
  ZdUSB_OpenPipe 4 12
  ZdUSB_VendorRequest 5 32
  ZdUSB_Check 6 4
  ZdUSB_ResetPipe 7 4
  ZdUSB_ResetDevice 8 4
  ZdUSB_GetDeviceDescriptor 9 8
  ZdUSB_GetConfigurationDescriptor 10 12
  ZdUSB_GetStatusEndpoint 11 12
  ZdUSB_OpenPipe_Overlapped 12 12
  ZdUSB_AbortPipe 13 4
  ZdUSB_GetOtherSpeedConfigurationDescriptor 14 12
  ZdUSB_GetDeviceQualifierDescriptor 15 8
  ZdUSB_CancelIo 16 8)
