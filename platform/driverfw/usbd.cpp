// The system's configuration-descriptor parser and select-configuration
// request builder. Both stay inside wTotalLength whatever the device sent.
#include "platform/driverfw/framework.h"
#include "platform/driverfw/usb.h"

namespace {

// One past the last descriptor byte, taken from the device's own wTotalLength. A total of 32 gives
// configuration + 32.
const UCHAR* EndOf(PUSB_CONFIGURATION_DESCRIPTOR configuration)
{
    return reinterpret_cast<const UCHAR*>(configuration) + configuration->wTotalLength;
}

// Tells whether length bytes starting at p fit in the configuration. The position is tested before
// the subtraction, since a p beyond the end would give a negative distance that turns into a huge
// SIZE_T. Length 0 at the very end passes.
bool Inside(PUSB_CONFIGURATION_DESCRIPTOR configuration, const void* p, SIZE_T length)
{
    const auto* begin = reinterpret_cast<const UCHAR*>(configuration);
    const auto* at = static_cast<const UCHAR*>(p);
    return at >= begin && at <= EndOf(configuration) && length <= static_cast<SIZE_T>(EndOf(configuration) - at);
}

// -1 is the wildcard. It cannot collide with a real value because a UCHAR is 0 to 255.
bool Matches(LONG wanted, UCHAR actual) { return wanted == -1 || wanted == actual; }

} // namespace

// Returns the first interface descriptor at or after startPosition that meets all five criteria,
// as a pointer into the caller's buffer. To find the next match, a caller must start past the
// returned descriptor, or the same one is found again.
PUSB_INTERFACE_DESCRIPTOR USBD_ParseConfigurationDescriptorEx(PUSB_CONFIGURATION_DESCRIPTOR configuration,
                                                              PVOID startPosition, LONG interfaceNumber,
                                                              LONG alternateSetting, LONG interfaceClass,
                                                              LONG interfaceSubClass, LONG interfaceProtocol)
{
    if (configuration == nullptr || !Inside(configuration, startPosition, 0))
        return nullptr;
    const UCHAR* end = EndOf(configuration);
    auto* p = static_cast<UCHAR*>(startPosition);
    // Two bytes, length and type, are needed before a descriptor can be stepped over.
    while (end - p >= 2) {
        const UCHAR length = p[0];
        // A length of 0 would loop forever, and one larger than the remainder would step past the
        // end, so either ends the search.
        if (length < 2 || length > end - p)
            return nullptr;
        // A truncated interface descriptor is skipped rather than read beyond its own length.
        if (p[1] == USB_INTERFACE_DESCRIPTOR_TYPE && length >= sizeof(USB_INTERFACE_DESCRIPTOR)) {
            auto* candidate = reinterpret_cast<PUSB_INTERFACE_DESCRIPTOR>(p);
            if (Matches(interfaceNumber, candidate->bInterfaceNumber) &&
                Matches(alternateSetting, candidate->bAlternateSetting) &&
                Matches(interfaceClass, candidate->bInterfaceClass) &&
                Matches(interfaceSubClass, candidate->bInterfaceSubClass) &&
                Matches(interfaceProtocol, candidate->bInterfaceProtocol))
                return candidate;
        }
        p += length;
    }
    return nullptr;
}

// Builds one pool block holding the request and a variable-sized record per interface. The list
// ends at an entry whose InterfaceDescriptor is null. On failure no entry's Interface has been
// changed.
PURB USBD_CreateConfigurationRequestEx(PUSB_CONFIGURATION_DESCRIPTOR configuration,
                                       PUSBD_INTERFACE_LIST_ENTRY interfaceList)
{
    if (configuration == nullptr || interfaceList == nullptr)
        return nullptr;
    SIZE_T size = offsetof(URB_SELECT_CONFIGURATION_, Interface);
    for (auto* entry = interfaceList; entry->InterfaceDescriptor != nullptr; ++entry) {
        if (!Inside(configuration, entry->InterfaceDescriptor, sizeof(USB_INTERFACE_DESCRIPTOR)))
            return nullptr;
        size += GET_USBD_INTERFACE_SIZE(entry->InterfaceDescriptor->bNumEndpoints);
    }
    // The header's Length is a USHORT, so a larger size would be cut off by the cast below.
    if (size > 0xFFFF)
        return nullptr;
    constexpr ULONG TAG = 'U' | ('s' << 8) | ('b' << 16) | ('d' << 24);
    auto* urb = static_cast<PURB>(
        driverfw::CFramework::Current().PoolAllocate(NonPagedPool, size, TAG, "select-configuration request"));
    if (urb == nullptr)
        return nullptr;
    RtlZeroMemory(urb, size);
    urb->UrbSelectConfiguration.Hdr.Length = static_cast<USHORT>(size);
    urb->UrbSelectConfiguration.Hdr.Function = URB_FUNCTION_SELECT_CONFIGURATION;
    // Only the pointer is stored, so the descriptor must outlive the request.
    urb->UrbSelectConfiguration.ConfigurationDescriptor = configuration;
    auto* record = reinterpret_cast<UCHAR*>(&urb->UrbSelectConfiguration.Interface);
    // Lays out the records with the same size formula as the sizing pass, so the two must stay in
    // step.
    for (auto* entry = interfaceList; entry->InterfaceDescriptor != nullptr; ++entry) {
        auto* info = reinterpret_cast<PUSBD_INTERFACE_INFORMATION>(record);
        const ULONG pipes = entry->InterfaceDescriptor->bNumEndpoints;
        info->Length = GET_USBD_INTERFACE_SIZE(pipes);
        info->InterfaceNumber = entry->InterfaceDescriptor->bInterfaceNumber;
        info->AlternateSetting = entry->InterfaceDescriptor->bAlternateSetting;
        info->NumberOfPipes = pipes;
        for (ULONG i = 0; i < pipes; ++i)
            info->Pipes[i].MaximumTransferSize = 0x10000;
        // Points into the request block, so it is valid only as long as the request is.
        entry->Interface = info;
        record += info->Length;
    }
    return urb;
}
