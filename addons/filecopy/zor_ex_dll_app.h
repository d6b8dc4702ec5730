// The library's application object: it lives from the library's load to its
// unload and knows the module it belongs to. It has no name and handles no
// messages.
#pragma once

class CZorExDllApp {
public:
    explicit CZorExDllApp(void* instance);
    ~CZorExDllApp();
    CZorExDllApp(const CZorExDllApp&) = delete;
    void operator=(const CZorExDllApp&) = delete;

    void* m_hInstance;
};
