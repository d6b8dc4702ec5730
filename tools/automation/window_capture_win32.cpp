/*
 * Copies a window's rectangle from the screen and writes it as BMP or PNG. SaveWindowImage raises
 * the window, lets it paint, reads the pixels, optionally rejects a one-colour picture, and picks
 * the writer by extension. Between the steps the pixels travel as one buffer of padded
 * blue-green-red rows, top row first. BMP stores that buffer unchanged, while PNG needs it
 * repacked. The small handle classes free their GDI and file handles on each early return.
 */
#include "tools/automation/window_capture.h"

#include <cstring>
#include <cwctype>
#include <vector>

#include "tools/automation/png_file.h"

namespace {

class CScreenDc {
public:
    CScreenDc() : m_dc(GetDC(nullptr)) {}
    ~CScreenDc() { ReleaseDC(nullptr, m_dc); }
    CScreenDc(const CScreenDc&) = delete;
    CScreenDc& operator=(const CScreenDc&) = delete;
    HDC m_dc;
};

class CMemoryDc {
public:
    explicit CMemoryDc(HDC compatible) : m_dc(CreateCompatibleDC(compatible)) {}
    ~CMemoryDc() { DeleteDC(m_dc); }
    CMemoryDc(const CMemoryDc&) = delete;
    CMemoryDc& operator=(const CMemoryDc&) = delete;
    HDC m_dc;
};

// DeleteObject fails on a bitmap still selected into a device context, so the old object must be
// selected back before this is destroyed.
class CBitmap {
public:
    explicit CBitmap(HBITMAP bitmap) : m_bitmap(bitmap) {}
    ~CBitmap() { DeleteObject(m_bitmap); }
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    HBITMAP m_bitmap;
};

// CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, so that is the value the
// destructor tests.
class CFileHandle {
public:
    explicit CFileHandle(HANDLE handle) : m_handle(handle) {}
    ~CFileHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    HANDLE m_handle;
};

// Gives the window's own thread (when it is ours) and the target process
// time to paint before the screen is read. A quit message is left for the
// caller's own loop.
void LetWindowSettle(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Ten rounds with a 20 ms sleep give a window of another process at least about 200 ms to
    // paint, while messages of this thread keep being handled.
    for (int i = 0; i < 10; ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Removing WM_QUIT used it up, so it is posted again with the same exit code;
                // settling ends early because the next peek would only fetch it once more.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

// Rows top first, 3 bytes a pixel in blue-green-red order, each row padded
// to 4 bytes, as GetDIBits gives them.
bool ReadScreen(const RECT& rc, std::vector<uint8_t>& bgr, int& width, int& height)
{
    width = rc.right - rc.left;
    height = rc.bottom - rc.top;
    if (width <= 0 || height <= 0)
        return false;
    // Destruction runs in reverse order: the bitmap first, then the memory context, then the
    // screen context.
    CScreenDc screen;
    CMemoryDc memory(screen.m_dc);
    CBitmap bitmap(CreateCompatibleBitmap(screen.m_dc, width, height));
    if (!screen.m_dc || !memory.m_dc || !bitmap.m_bitmap)
        return false;
    HGDIOBJ old = SelectObject(memory.m_dc, bitmap.m_bitmap);
    const BOOL copied = BitBlt(memory.m_dc, 0, 0, width, height, screen.m_dc, rc.left, rc.top, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context, so this comes
    // before the read as well as before the cleanup.
    SelectObject(memory.m_dc, old);
    if (!copied)
        return false;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height asks for the top row first; a positive one would deliver the picture
    // bottom up.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes, 15 + 3 = 18, and clearing
    // the low two bits gives 16.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    bgr.assign(stride * height, 0);
    return GetDIBits(memory.m_dc, bitmap.m_bitmap, 0, height, bgr.data(), &info, DIB_RGB_COLORS) == height;
}

// Compares the pixels with the top left one and stops at the first difference. Row padding is left
// out of the comparison. The height must not be zero, which a successful ReadScreen ensures.
bool IsBlank(const std::vector<uint8_t>& bgr, int width, int height)
{
    const size_t stride = bgr.size() / height;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bgr.data() + y * stride;
        for (int x = 0; x < width; ++x) {
            if (memcmp(row + x * 3, bgr.data(), 3) != 0)
                return false;
        }
    }
    return true;
}

// Replaces an existing file. A write that stores fewer bytes than asked counts as a failure,
// though the partial file stays on disk.
bool WriteAll(const std::wstring& path, const void* data, size_t size)
{
    CFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.m_handle == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    return WriteFile(file.m_handle, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

bool WriteBmp(const std::wstring& path, const std::vector<uint8_t>& bgr, int width, int height)
{
    const size_t stride = bgr.size() / height;
    BITMAPFILEHEADER fileHeader{};
    BITMAPINFOHEADER infoHeader{};
    infoHeader.biSize = sizeof(infoHeader);
    infoHeader.biWidth = width;
    infoHeader.biHeight = -height; // top row first, as captured
    infoHeader.biPlanes = 1;
    infoHeader.biBitCount = 24;
    infoHeader.biCompression = BI_RGB;
    infoHeader.biSizeImage = static_cast<DWORD>(bgr.size());
    // Stored low byte first, this puts the letters BM at the start of the file.
    fileHeader.bfType = 0x4D42;
    // The pixels follow the two headers directly, at 14 + 40 = 54 bytes.
    fileHeader.bfOffBits = sizeof(fileHeader) + sizeof(infoHeader);
    fileHeader.bfSize = static_cast<DWORD>(fileHeader.bfOffBits + stride * height);
    std::vector<uint8_t> bytes(fileHeader.bfOffBits);
    memcpy(bytes.data(), &fileHeader, sizeof(fileHeader));
    memcpy(bytes.data() + sizeof(fileHeader), &infoHeader, sizeof(infoHeader));
    bytes.insert(bytes.end(), bgr.begin(), bgr.end());
    return WriteAll(path, bytes.data(), bytes.size());
}

bool WritePng(const std::wstring& path, const std::vector<uint8_t>& bgr, int width, int height)
{
    const size_t stride = bgr.size() / height;
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bgr.data() + y * stride;
        for (int x = 0; x < width; ++x) {
            // Reverses blue-green-red to red-green-blue; stopping at the width drops the row
            // padding, which EncodePng would reject as a wrong size.
            rgb.push_back(row[x * 3 + 2]);
            rgb.push_back(row[x * 3 + 1]);
            rgb.push_back(row[x * 3]);
        }
    }
    // Encoding comes before the file is opened, so a picture EncodePng refuses (a side above
    // 16384) leaves an existing file untouched.
    const std::vector<uint8_t> png = EncodePng(width, height, rgb);
    return !png.empty() && WriteAll(path, png.data(), png.size());
}

bool HasBmpExtension(const std::wstring& path)
{
    // Guards the subtraction below, which would wrap around for a shorter path. The comparison
    // ignores case, so "A.BMP" is a BMP too.
    if (path.size() < 4)
        return false;
    std::wstring ext = path.substr(path.size() - 4);
    for (wchar_t& c : ext)
        c = static_cast<wchar_t>(std::towlower(c));
    return ext == L".bmp";
}

} // namespace

bool SaveWindowImage(HWND window, const std::wstring& path, BlankCapture blank)
{
    if (!IsWindow(window))
        return false;
    SetForegroundWindow(window);
    // The pixels come from the screen, so a window lying over this one would end up in the
    // picture. Position and size stay as they are.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    LetWindowSettle(window);
    RECT rc;
    // Read after settling, since the messages handled there may have moved, resized or closed the
    // window.
    if (!GetWindowRect(window, &rc))
        return false;
    std::vector<uint8_t> bgr;
    int width = 0, height = 0;
    if (!ReadScreen(rc, bgr, width, height))
        return false;
    if (blank == BlankCapture::Refuse && IsBlank(bgr, width, height))
        return false;
    return HasBmpExtension(path) ? WriteBmp(path, bgr, width, height) : WritePng(path, bgr, width, height);
}
