// The name of a device kind. Names are a few characters ("D", "TN", "K100")
// and a table holds hundreds of kinds: a name that fits stays inside the
// entry, so loading a table makes no allocation per kind, and only a longer
// one is kept on the heap.
#pragma once

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/cstring.h"

class CKindName {
public:
    // Characters kept inside the object, its terminating NUL aside.
    static constexpr size_t INLINE_CHARS = 32 / sizeof(wchar_t) - 1;

    CKindName() noexcept { m_inline[0] = L'\0'; }
    CKindName(std::wstring_view text) : CKindName() { Assign(text); }
    CKindName(const wchar_t* text) : CKindName(std::wstring_view(text ? text : L"")) {}
    CKindName(const std::wstring& text) : CKindName(std::wstring_view(text)) {}
    CKindName(const CKindName& other) : CKindName(other.View()) {}
    CKindName(CKindName&& other) noexcept : CKindName() { Take(other); }
    ~CKindName() { Release(); }

    CKindName& operator=(const CKindName& other)
    {
        if (this != &other)
            Assign(other.View());
        return *this;
    }
    CKindName& operator=(CKindName&& other) noexcept
    {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    CKindName& operator=(std::wstring_view text)
    {
        Assign(text);
        return *this;
    }
    CKindName& operator=(const wchar_t* text) { return *this = std::wstring_view(text ? text : L""); }
    CKindName& operator=(const std::wstring& text) { return *this = std::wstring_view(text); }

    void Assign(std::wstring_view text)
    {
        // A part of this very name is copied out before the room is reused.
        const wchar_t* const own = c_str();
        if (!text.empty() && text.data() >= own && text.data() <= own + m_size) {
            const std::wstring copy(text);
            Assign(std::wstring_view(copy));
            return;
        }
        wchar_t* const out = Reserve(text.size());
        std::wmemmove(out, text.data(), text.size());
        out[text.size()] = L'\0';
    }
    // Each byte widened to the character of the same value, as the lines of
    // a PLC information file are.
    void AssignBytes(std::string_view bytes)
    {
        wchar_t* const out = Reserve(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            out[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
        out[bytes.size()] = L'\0';
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const wchar_t* c_str() const { return m_size > INLINE_CHARS ? m_heap : m_inline; }
    const wchar_t* data() const { return c_str(); }
    std::wstring_view View() const { return std::wstring_view(c_str(), m_size); }
    operator std::wstring_view() const { return View(); }
    CString Str() const { return CString(c_str(), m_size); }

    friend bool operator==(const CKindName& a, const CKindName& b) { return a.View() == b.View(); }
    friend bool operator==(const CKindName& a, std::wstring_view b) { return a.View() == b; }
    friend bool operator==(const CKindName& a, const wchar_t* b) { return a.View() == std::wstring_view(b ? b : L""); }
    friend bool operator==(const CKindName& a, const std::wstring& b) { return a.View() == std::wstring_view(b); }

    friend CString operator+(const CKindName& a, const std::wstring& b)
    {
        CString text;
        text.reserve(a.size() + b.size());
        text.append(a.View()).append(b);
        return text;
    }
    friend CString operator+(const std::wstring& a, const CKindName& b)
    {
        CString text;
        text.reserve(a.size() + b.size());
        text.append(a).append(b.View());
        return text;
    }

private:
    // Room for `count` characters and a NUL, the old text given up.
    wchar_t* Reserve(size_t count)
    {
        if (count <= INLINE_CHARS) {
            Release();
            m_size = count;
            return m_inline;
        }
        auto* heap = new wchar_t[count + 1];
        Release();
        m_heap = heap;
        m_size = count;
        return heap;
    }
    void Release() noexcept
    {
        if (m_size > INLINE_CHARS)
            delete[] m_heap;
        m_size = 0;
        m_inline[0] = L'\0';
    }
    // Takes the text of `other`, which is left empty. This object holds
    // nothing on the heap.
    void Take(CKindName& other) noexcept
    {
        m_size = other.m_size;
        if (m_size > INLINE_CHARS)
            m_heap = other.m_heap;
        else
            std::memcpy(m_inline, other.m_inline, (m_size + 1) * sizeof(wchar_t));
        other.m_size = 0;
        other.m_inline[0] = L'\0';
    }

    union {
        wchar_t m_inline[INLINE_CHARS + 1];
        wchar_t* m_heap;
    };
    size_t m_size = 0;
};
