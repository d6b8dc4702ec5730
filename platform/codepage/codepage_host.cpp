/*
 * Converts between code-page bytes and wide text through iconv. Both directions turn the page
 * number into an iconv name, fetch this thread's converter for that page and direction, and let
 * ConvertAll run over the whole input, putting a replacement where a unit does not convert. An
 * unknown page, or a converter that cannot be opened, gives an empty text.
 */
#include "platform/codepage/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace {

// Gives nullptr for an unlisted page. Both callers test for that first, because CachedConverter
// hands the name to iconv_open unchecked.
const char* IconvName(UINT codePage)
{
    switch (codePage) {
    case THREAD_ANSI_CODE_PAGE:
    case 1252: return "CP1252";
    case 932: return "CP932";
    case 936: return "CP936";
    case 950: return "CP950";
    case 949: return "CP949";
    case 874: return "CP874";
    case 1254: return "CP1254";
    case 850: return "CP850";
    case 1251: return "CP1251";
    case 1258: return "CP1258";
    default: return nullptr;
    }
}

// Owns one iconv descriptor. Copying is disabled because two owners would close the same
// descriptor twice.
class CConverter {
public:
    CConverter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~CConverter()
    {
        if (Valid())
            iconv_close(m_cd);
    }
    CConverter(const CConverter&) = delete;
    CConverter& operator=(const CConverter&) = delete;

    // iconv_open reports failure as -1 cast to iconv_t, not as a null pointer.
    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Opening a converter loads its tables, which costs far more than a line's
// conversion; each thread keeps the ones it has opened (a descriptor must
// not be shared between threads).
iconv_t CachedConverter(UINT codePage, bool toWide)
{
    thread_local std::map<std::pair<UINT, bool>, std::unique_ptr<CConverter>> cache;
    std::unique_ptr<CConverter>& slot = cache[{codePage, toWide}];
    // A failed open fills the slot too, so later calls on this thread return -1 without trying
    // again.
    if (!slot) {
        const char* name = IconvName(codePage);
        slot = toWide ? std::make_unique<CConverter>("WCHAR_T", name) : std::make_unique<CConverter>(name, "WCHAR_T");
    }
    if (!slot->Valid())
        return reinterpret_cast<iconv_t>(-1);
    // Returns the descriptor to its initial state, since an earlier conversion may have left it in
    // the middle of a sequence.
    iconv(slot->Get(), nullptr, nullptr, nullptr, nullptr);
    return slot->Get();
}

// Runs the conversion over the whole input; a unit that cannot be converted
// is replaced by `replacement` and skipped (`skip` input bytes; for wide
// input one character).
template <class In>
void ConvertAll(iconv_t cd, const In* input, size_t inputBytes, size_t skip,
                const std::string& replacement, std::string& output)
{
    char* in = const_cast<char*>(reinterpret_cast<const char*>(input));
    size_t inLeft = inputBytes;
    char buffer[256];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<size_t>(out - buffer));
        if (done != static_cast<size_t>(-1))
            continue;
        // A full buffer is no error: in and inLeft have moved past what was converted, so the loop
        // goes on from there.
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (an incomplete sequence at the end).
        size_t n = skip < inLeft ? skip : inLeft;
        in += n;
        inLeft -= n;
        output += replacement;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // A stateful converter may hold back its last character, for instance while waiting for a
    // combining mark; a call without input writes it out.
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    output.append(buffer, static_cast<size_t>(out - buffer));
}

}  // namespace

std::wstring DecodeCodePage(UINT codePage, const char* bytes, size_t count)
{
    const char* name = IconvName(codePage);
    if (!name || !bytes)
        return std::wstring();
    const void* nul = std::memchr(bytes, 0, count);
    if (nul)
        count = static_cast<size_t>(static_cast<const char*>(nul) - bytes);
    iconv_t cd = CachedConverter(codePage, true);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::wstring();
    const wchar_t replacementChar = 0xFFFD;
    std::string replacement(reinterpret_cast<const char*>(&replacementChar), sizeof replacementChar);
    std::string wideBytes;
    // Skipping one byte per failure gives one U+FFFD for that byte and resumes decoding at the
    // very next one.
    ConvertAll(cd, bytes, count, 1, replacement, wideBytes);
    std::wstring text(wideBytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), wideBytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

std::string EncodeCodePage(UINT codePage, const std::wstring& text)
{
    const char* name = IconvName(codePage);
    if (!name)
        return std::string();
    iconv_t cd = CachedConverter(codePage, false);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string();
    std::string bytes;
    ConvertAll(cd, text.data(), text.size() * sizeof(wchar_t), sizeof(wchar_t), "?", bytes);
    return bytes;
}
