/*
 * Maps the library's result codes to fixed English sentences for UifGetErrorText. The function
 * keeps no state and needs no open connection.
 */
#include "platform/qzzoruserif/uif_error_text.h"

#include "platform/qzzoruserif/qzzoruserif.h"

namespace uif {

// Returns string literals, which stay valid for the whole run and must not be freed or changed.
const char* ErrorText(int code)
{
    switch (code) {
    case UIF_OK: return "No error.";
    case UIF_ERR_INVALID_ARGUMENT: return "Invalid argument.";
    case UIF_ERR_NOT_OPEN: return "The connection is not open.";
    case UIF_ERR_CONNECT: return "The display cannot be reached.";
    case UIF_ERR_NO_ACCESS: return "The connection is not reserved for access.";
    case UIF_ERR_BUFFER_TOO_SMALL: return "The answer does not fit the buffer.";
    case UIF_ERR_ALREADY_OPEN: return "The connection is already open.";
    case UIF_ERR_NOT_INITIALISED: return "The communication context is not initialised.";
    case UIF_ERR_TIMEOUT: return "The display did not answer in time.";
    case UIF_ERR_ALREADY_REGISTERED: return "The application is already registered.";
    case UIF_ERR_AUTOSET_FAILED: return "The automatic connection setting failed or was cancelled.";
    case UIF_ERR_CONNECTION_TYPE: return "The connection type does not allow automatic setting.";
    case UIF_ERR_DEVICE_LOCK: return "The communication port is in use by another program.";
    // Catches codes without a case of their own, so the result is never null and callers can copy
    // it unchecked.
    default: return "Communication error.";
    }
}

} // namespace uif
