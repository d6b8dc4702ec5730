// The library's exports: plain standard-call functions over slot numbers
// and pipe handles.
#pragma once

#include "usbaccess/usb_system_port.h"

#ifdef _WIN32
// Part of the binary interface: on 32-bit x86 the called function removes the arguments, so
// callers must use the same convention.
#define ZDUSB_CALL __stdcall
#else
#define ZDUSB_CALL
#endif

extern "C" {
// Gives the search's result, or -1 when memory runs out.
int ZDUSB_CALL ZdUSB_Open_mask(int flags, int deviceClass, int deviceSubClass, int vendorId, int productId,
                               int bcdDevice);
int ZDUSB_CALL ZdUSB_Open();
void ZDUSB_CALL ZdUSB_Close(int slot);
// Only the low eight bits of the interface and pipe numbers count.
UsbHandle ZDUSB_CALL ZdUSB_OpenPipe(int slot, int interfaceNumber, int pipeNumber);
// Gives 1 for success and 0 for failure, as do the other int functions below except ZdUSB_Check.
int ZDUSB_CALL ZdUSB_VendorRequest(int slot, int directionIn, int recipient, int request, int value, int index,
                                   int length, void* buffer);
// Gives 0 for success, 1 for a slot without a handle and 2 when the request fails.
int ZDUSB_CALL ZdUSB_Check(int slot);
int ZDUSB_CALL ZdUSB_ResetPipe(UsbHandle pipe);
int ZDUSB_CALL ZdUSB_ResetDevice(int slot);
int ZDUSB_CALL ZdUSB_GetDeviceDescriptor(int slot, void* buffer);
int ZDUSB_CALL ZdUSB_GetConfigurationDescriptor(int slot, void* buffer, int length);
int ZDUSB_CALL ZdUSB_GetStatusEndpoint(int slot, int endpoint, void* buffer);
UsbHandle ZDUSB_CALL ZdUSB_OpenPipe_Overlapped(int slot, int interfaceNumber, int pipeNumber);
int ZDUSB_CALL ZdUSB_AbortPipe(UsbHandle pipe);
int ZDUSB_CALL ZdUSB_GetOtherSpeedConfigurationDescriptor(int slot, void* buffer, int length);
int ZDUSB_CALL ZdUSB_GetDeviceQualifierDescriptor(int slot, void* buffer);
int ZDUSB_CALL ZdUSB_CancelIo(UsbHandle pipe, int milliseconds);
}
