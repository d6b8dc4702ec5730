// Debug traces: hex dumps of received data and the names of requests.
#include <cstdio>

#include "driver/dispusb.h"

// Prints up to 16 bytes a line; 20 bytes give one line of 16 and one of 4. A length of 0 prints
// nothing.
void ShowBuf(const void* data, ULONG length)
{
    if (!g_TraceEnabled || data == nullptr)
        return;
    const auto* bytes = static_cast<const UCHAR*>(data);
    // Three characters for each of 16 bytes, plus the newline and the terminator: 50 in all.
    char line[16 * 3 + 2];
    ULONG used = 0;
    for (ULONG i = 0; i < length; ++i) {
        std::snprintf(line + used, sizeof line - used, " %2.2x", static_cast<unsigned>(bytes[i]));
        used += 3;
        // Flushes a full line or the last, partial one. The newline overwrites the terminator
        // snprintf left, so a new one is added.
        if (i % 16 == 15 || i + 1 == length) {
            line[used] = '\n';
            line[used + 1] = '\0';
            DbgPrint("%s", line);
            used = 0;
        }
    }
}

const char* RequestName(ULONG code)
{
    switch (code) {
    case IOCTL_BULKUSB_GET_CONFIG_DESCRIPTOR:
        return "IOCTL_BULKUSB_GET_CONFIG_DESCRIPTOR";
    case IOCTL_BULKUSB_RESET_DEVICE:
        return "IOCTL_BULKUSB_RESET_DEVICE";
    case IOCTL_BULKUSB_RESET_PIPE:
        return "IOCTL_BULKUSB_RESET_PIPE";
    case IOCTL_ZDUSB_VENDORREQUEST_IN:
        return "IOCTL_ZDUSB_VENDORREQUEST_IN";
    case IOCTL_ZDUSB_VENDORREQUEST_OUT:
        return "IOCTL_ZDUSB_VENDORREQUEST_OUT";
    // Descriptor reads share this code and are traced under this name as well.
    case IOCTL_ZDUSB_ABORT_PIPE:
        return "IOCTL_ZDUSB_ABORT_PIPE";
    case IOCTL_ZDUSB_CHECK:
        return "IOCTL_ZDUSB_CHECK";
    case IOCTL_ZDUSB_GETDESCRIPTOR:
        return "IOCTL_ZDUSB_GETDESCRIPTOR";
    case IOCTL_ZDUSB_GET_STATUS_ENDPOINT:
        return "IOCTL_ZDUSB_GET_STATUS_ENDPOINT";
    case IOCTL_ZDUSB_ABORT_PIPE_HANDLE:
        return "IOCTL_ZDUSB_ABORT_PIPE_HANDLE";
    default:
        return "UnKnown ioctl";
    }
}
