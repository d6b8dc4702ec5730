// The exports of the communication library stand-in. Each export logs its
// call and never lets an exception out.
#include "platform/qzzoruserif/qzzoruserif.h"

#include "platform/qzzoruserif/uif_answer_copy.h"
#include "platform/qzzoruserif/uif_call_log.h"
#include "platform/qzzoruserif/uif_context_bytes.h"
#include "platform/qzzoruserif/uif_device_data.h"
#include "platform/qzzoruserif/uif_display_link.h"
#include "platform/qzzoruserif/uif_error_text.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

using namespace uif;

namespace {

// An open connection and the context block that opened it.
struct OpenLink {
    // Owned by the map entry: erasing the entry destroys the link, and pointers FindLink gave out
    // for it die with it.
    std::unique_ptr<CDisplayLink> link;
    // Only compared as an address in UifInitContext and never dereferenced, so it may outlast the
    // block it points to.
    const CommContext* opener;
};

// Guards g_links, g_lastLinkId and the access depth inside each link. FindLink and NewLinkId do
// not lock, so their callers must already hold it; the mutex is not recursive, and locking again
// inside them would break those callers.
std::mutex g_linksLock;
std::map<DWORD, OpenLink> g_links;
DWORD g_lastLinkId = 0;

// Reads the block without a null check, so callers test context first.
bool IsInitialised(CommContext* context)
{
    return ContextCursor(context, MARKER_OFFSET).U16LE() == INITIALISED_MARKER;
}

DWORD LinkId(const CommContext* context)
{
    return context ? ContextCursor(context, LINK_ID_OFFSET).U32LE() : 0;
}

// The connection the context's id names; 0 names none.
CDisplayLink* FindLink(const CommContext* context)
{
    const DWORD id = LinkId(context);
    if (id == 0)
        return nullptr;
    // An id left behind after its connection was erased finds nothing here, so a stale context
    // counts as not open.
    const auto it = g_links.find(id);
    return it == g_links.end() ? nullptr : it->second.link.get();
}

// An id no open connection has, never 0.
DWORD NewLinkId()
{
    // The counter is unsigned and wraps: after 0xFFFFFFFF comes 0, which is skipped because it
    // means "no connection", and then 1, which is skipped too if a long-lived link still has it.
    do
        ++g_lastLinkId;
    while (g_lastLinkId == 0 || g_links.count(g_lastLinkId));
    return g_lastLinkId;
}

// Overwrites the context's settings block with the stored settings of its device. A device number
// of 256 or more has no data block, and the settings then stay as they are.
void LoadDeviceSettings(CommContext* context)
{
    if (const BYTE* data = DeviceData(ContextCursor(context, DEVICE_NUMBER_OFFSET).U16LE()))
        ContextWriter(context, SETTINGS_OFFSET).Bytes(data + UIF_DEVICE_SETTINGS_OFFSET, SETTINGS_SIZE);
}

long LoggedValue(long value)
{
    return value;
}

// Chosen by overload for results that are data pointers: the log gets 1 or 0 instead of an address
// that changes from run to run.
long LoggedValue(const BYTE* pointer)
{
    return pointer ? 1 : 0;
}

// The serial settings the context's settings block asks for.
SerialSettings LineSettings(CommContext* context)
{
    // One cursor reads three neighbouring 16-bit fields, so baud code, data bits and parity must
    // stay adjacent and in this order in CommSettingsBlock.
    CByteCursor in = ContextCursor(context, SETTINGS_OFFSET + offsetof(CommSettingsBlock, baudCode));
    SerialSettings line;
    line.baudCode = in.U16LE();
    line.dataBits = in.U16LE();
    line.parity = in.U16LE();
    return line;
}

// Runs an export's body and logs what it returned. Locks taken inside the body are released before
// the log file is opened. Result is deduced from failure, so an export that does not return int
// has to name its type.
template <typename Result, typename Body>
Result Call(int ordinal, const char* name, Result failure, Body body)
{
    // Stays in place when the body throws, for example when an allocation fails, so the caller
    // gets the failure value.
    Result result = failure;
    try {
        result = body();
    } catch (...) {
    }
    LogCall(ordinal, name, LoggedValue(result));
    return result;
}

// One request over the context's open link, which must be inside an access.
// The lock is held for the whole exchange so that requests never interleave.
int ExchangeInAccess(CommContext* context, WireKind kind, const BYTE* request, std::size_t length,
                     std::vector<std::uint8_t>& answer)
{
    // One lock serves every connection: while a display is slow to answer, exports on other
    // contexts that need the lock wait as well, up to the answer time-out.
    std::lock_guard<std::mutex> lock(g_linksLock);
    CDisplayLink* link = FindLink(context);
    if (!link)
        return UIF_ERR_NOT_OPEN;
    if (link->m_accessDepth == 0)
        return UIF_ERR_NO_ACCESS;
    // The settings are read from the block anew for each request, so a change in the context takes
    // effect with the next exchange without reopening.
    return link->Exchange(kind, request, length, LineSettings(context), &answer);
}

// Ordinal 180: the frame goes to the display as it stands and whatever
// comes back is copied out unchecked; checking it is the caller's business.
int RelayFrameToDisplay(CommContext* context, const BYTE* request, int length, BYTE* answer,
                        short* answerLength)
{
    // The signs are checked before the casts to an unsigned size, where a negative length would
    // turn into a huge one.
    if (!context || !request || length <= 0 || !answer || !answerLength || *answerLength <= 0)
        return UIF_ERR_INVALID_ARGUMENT;
    std::vector<std::uint8_t> reply;
    const int result = ExchangeInAccess(context, WireKind::Frame, request, static_cast<std::size_t>(length), reply);
    if (result != UIF_OK)
        return result;
    // When the buffer is too small the caller still receives the part that fits, with
    // *answerLength set to it.
    return CopyFrameAnswer(reply, answer, answerLength) ? UIF_OK : UIF_ERR_BUFFER_TOO_SMALL;
}

// Text requests are short; anything without a CR in this many bytes is
// refused rather than searched further.
constexpr std::size_t MAX_TEXT_REQUEST = 4096;

// Ordinal 63: a text request up to its CR goes to the display, the reply
// comes back as text.
int RelayTextToDisplay(CommContext* context, const char* request, char* reply, int size)
{
    if (!context || !request || !reply || size <= 0)
        return UIF_ERR_INVALID_ARGUMENT;
    // Read no further than the terminator: the request is a C string.
    std::size_t length = 0;
    // The bound is tested first, so request[4096] is never read. "RD" and CR stops at length 2;
    // 4095 characters and a CR still pass, 4096 characters do not.
    while (length < MAX_TEXT_REQUEST && request[length] != '\0' && request[length] != '\r')
        ++length;
    if (length == MAX_TEXT_REQUEST || request[length] != '\r')
        return UIF_ERR_INVALID_ARGUMENT;
    // The CR is part of the message, so it is counted in: "RD" and CR goes out as 3 bytes.
    ++length;
    std::vector<std::uint8_t> answer;
    const int result =
        ExchangeInAccess(context, WireKind::Text, reinterpret_cast<const BYTE*>(request), length, answer);
    if (result != UIF_OK)
        return result;
    return CopyTextAnswer(answer, reply, size) ? UIF_OK : UIF_ERR_BUFFER_TOO_SMALL;
}

// One access more (+1) or one less (-1) on the context's open connection.
// Accesses nest; ending one that was never begun is refused.
int ChangeAccessDepth(CommContext* context, int change)
{
    std::lock_guard<std::mutex> lock(g_linksLock);
    CDisplayLink* link = FindLink(context);
    if (!link)
        return UIF_ERR_NOT_OPEN;
    // Tested before the change is made, so the depth never drops below 0: at 0 a change of -1 is
    // refused and the depth remains 0.
    if (link->m_accessDepth + change < 0)
        return UIF_ERR_NO_ACCESS;
    link->m_accessDepth += change;
    return UIF_OK;
}

std::string EnvironmentFlag(const char* name)
{
    char value[16];
    // Returns the length without the NUL when the value fits, otherwise the size needed. Values of
    // 16 characters or more therefore read as empty, just like an unset variable.
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

} // namespace

extern "C" {

int UIF_API UifInitContext(CommContext* context, int)
{
    return Call(204, "UifInitContext", UIF_ERR_INVALID_ARGUMENT, [&] {
        if (!context)
            return UIF_ERR_INVALID_ARGUMENT;
        {
            // A block made anew drops the connection it opened and was left
            // with: its id went with the zero fill.
            std::lock_guard<std::mutex> lock(g_linksLock);
            // Matches by the block's address, since the id may already be gone. Byte copies of the
            // block that still hold the id lose the connection too.
            std::erase_if(g_links, [&](const auto& entry) { return entry.second.opener == context; });
        }
        ContextWriter(context, MARKER_OFFSET).U16LE(INITIALISED_MARKER);
        ContextWriter(context, LINK_ID_OFFSET).U32LE(0);
        ContextWriter(context, REGISTERED_OFFSET).U8(0);
        // Takes the device number from the block, so the caller must fill it in before this call;
        // settings put there earlier are replaced.
        LoadDeviceSettings(context);
        return UIF_OK;
    });
}

int UIF_API UifRegisterApplication(CommContext* context, const wchar_t* name)
{
    return Call(41, "UifRegisterApplication", UIF_ERR_INVALID_ARGUMENT, [&] {
        if (!context || !name)
            return UIF_ERR_INVALID_ARGUMENT;
        if (!IsInitialised(context))
            return UIF_ERR_NOT_INITIALISED;
        // The flag is cleared only by UifInitContext, so a second registration on the same block
        // is refused until then. The name itself is not kept.
        if (ContextCursor(context, REGISTERED_OFFSET).U8())
            return UIF_ERR_ALREADY_REGISTERED;
        ContextWriter(context, REGISTERED_OFFSET).U8(1);
        return UIF_OK;
    });
}

int UIF_API UifSetLanguage(CommContext* context, int language)
{
    return Call(153, "UifSetLanguage", UIF_ERR_INVALID_ARGUMENT, [&] {
        if (!context || language < 0 || language > 9)
            return UIF_ERR_INVALID_ARGUMENT;
        ContextWriter(context, LANGUAGE_OFFSET).U16LE(static_cast<WORD>(language));
        return UIF_OK;
    });
}

int UIF_API UifOpen(HWND, CommContext* context)
{
    return Call(8, "UifOpen", UIF_ERR_INVALID_ARGUMENT, [&] {
        if (!context)
            return UIF_ERR_INVALID_ARGUMENT;
        if (!IsInitialised(context))
            return UIF_ERR_NOT_INITIALISED;
        std::lock_guard<std::mutex> lock(g_linksLock);
        // Tests for a live connection and not just a nonzero id, so a context with a stale id can
        // be opened again.
        if (FindLink(context))
            return UIF_ERR_ALREADY_OPEN;
        auto link = std::make_unique<CDisplayLink>();
        const int result = link->Connect();
        // The id is issued and stored only after the connection stands; a failed attempt leaves
        // both the map and the block unchanged, and the link is destroyed on return.
        if (result == UIF_OK) {
            const DWORD id = NewLinkId();
            g_links[id] = OpenLink{std::move(link), context};
            ContextWriter(context, LINK_ID_OFFSET).U32LE(id);
        }
        return result;
    });
}

// Must follow UifOpen and come before any exchange, as a new link starts at depth 0. Each call
// needs its own UifEndAccess.
int UIF_API UifBeginAccess(CommContext* context)
{
    return Call(59, "UifBeginAccess", UIF_ERR_INVALID_ARGUMENT, [&] { return ChangeAccessDepth(context, +1); });
}

int UIF_API UifEndAccess(CommContext* context)
{
    return Call(61, "UifEndAccess", UIF_ERR_INVALID_ARGUMENT, [&] { return ChangeAccessDepth(context, -1); });
}

int UIF_API UifClose(CommContext* context)
{
    return Call(14, "UifClose", UIF_ERR_INVALID_ARGUMENT, [&] {
        std::lock_guard<std::mutex> lock(g_linksLock);
        if (!FindLink(context))
            return UIF_ERR_NOT_OPEN;
        // Erased before the id is zeroed, because LinkId reads it from the block. Accesses still
        // begun do not prevent closing; their depth goes with the link.
        g_links.erase(LinkId(context));
        ContextWriter(context, LINK_ID_OFFSET).U32LE(0);
        return UIF_OK;
    });
}

int UIF_API UifNotifyConnected(CommContext* context, const wchar_t*)
{
    return Call(42, "UifNotifyConnected", UIF_ERR_INVALID_ARGUMENT, [&] {
        std::lock_guard<std::mutex> lock(g_linksLock);
        return FindLink(context) ? UIF_OK : UIF_ERR_NOT_OPEN;
    });
}

int UIF_API UifExchangeFrame(CommContext* context, const BYTE* request, int length, BYTE* answer,
                             short* answerLength)
{
    return Call(180, "UifExchangeFrame", UIF_ERR_INVALID_ARGUMENT,
                [&] { return RelayFrameToDisplay(context, request, length, answer, answerLength); });
}

int UIF_API UifExchangeText(CommContext* context, int, const char* request, char* reply, int size)
{
    return Call(63, "UifExchangeText", UIF_ERR_INVALID_ARGUMENT,
                [&] { return RelayTextToDisplay(context, request, reply, size); });
}

int UIF_API UifGetErrorText(int code, char* text, int size)
{
    return Call(70, "UifGetErrorText", UIF_ERR_INVALID_ARGUMENT, [&] {
        if (!text || size <= 0)
            return UIF_ERR_INVALID_ARGUMENT;
        return CopyBoundedText(ErrorText(code), text, size) ? UIF_OK : UIF_ERR_BUFFER_TOO_SMALL;
    });
}

int UIF_API UifQueryDword(DWORD* value)
{
    return Call(1, "UifQueryDword", UIF_ERR_INVALID_ARGUMENT, [&] {
        if (!value)
            return UIF_ERR_INVALID_ARGUMENT;
        *value = 0x00010000;
        return UIF_OK;
    });
}

// Brings settings stored by UifApplyDeviceSettings into this context. An open connection stays
// open.
int UIF_API UifRefreshConnection(CommContext* context, int, char*)
{
    return Call(15, "UifRefreshConnection", UIF_ERR_INVALID_ARGUMENT, [&] {
        if (!context)
            return UIF_ERR_INVALID_ARGUMENT;
        if (!IsInitialised(context))
            return UIF_ERR_NOT_INITIALISED;
        // The next exchange drives the line with the reloaded settings.
        LoadDeviceSettings(context);
        return UIF_OK;
    });
}

int UIF_API UifApplyDeviceSettings(WORD device, const CommSettingsBlock* settings)
{
    return Call(138, "UifApplyDeviceSettings", UIF_ERR_INVALID_ARGUMENT, [&] {
        BYTE* data = DeviceData(device);
        if (!data || !settings)
            return UIF_ERR_INVALID_ARGUMENT;
        // Changes the device's stored copy only. Contexts see it after their next UifInitContext
        // or UifRefreshConnection.
        std::memcpy(data + UIF_DEVICE_SETTINGS_OFFSET, settings, SETTINGS_SIZE);
        return UIF_OK;
    });
}

// ZD_UIF_AUTOSET_BLOCKED=1 lets tests play a library that refuses the
// automatic setting.
short UIF_API UifIsAutoSetBlocked(CommContext* context)
{
    // Here 1 means blocked, and it is also the answer for a null context or an exception.
    return Call<short>(151, "UifIsAutoSetBlocked", 1, [&]() -> short {
        if (!context)
            return 1;
        const std::string flag = EnvironmentFlag("ZD_UIF_AUTOSET_BLOCKED");
        return !flag.empty() && flag != "0" ? 1 : 0;
    });
}

// Answers 1 for success and 0 for failure, not the UIF_ codes.
int UIF_API UifGetInstallFolder(char*, char* folder, int size)
{
    return Call(256, "UifGetInstallFolder", 0, [&] {
        HMODULE module = nullptr;
        // Looks the module up by the address of this function, which gives the library's own file
        // and not the program's. The reference count is left alone, so there is nothing to
        // release.
        if (!folder || size <= 0
            || !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCSTR>(&UifGetInstallFolder), &module))
            return 0;
        char path[MAX_PATH];
        const DWORD length = GetModuleFileNameA(module, path, sizeof path);
        // A path that was cut reports the full buffer size as its length, hence the second test.
        if (length == 0 || length >= sizeof path)
            return 0;
        char* slash = std::strrchr(path, '\\');
        if (!slash)
            return 0;
        *slash = '\0';
        // Leaves room for the NUL: "C:\Tools" has 8 characters and needs a size of at least 9.
        if (std::strlen(path) >= static_cast<std::size_t>(size))
            return 0;
        std::memcpy(folder, path, std::strlen(path) + 1);
        return 1;
    });
}

// The block belongs to the library: callers read or change it in place and must not free it.
BYTE* UIF_API UifGetDeviceData(WORD device)
{
    return Call<BYTE*>(282, "UifGetDeviceData", nullptr, [&] { return DeviceData(device); });
}

}
