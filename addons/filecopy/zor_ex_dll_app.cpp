#include "addons/filecopy/zor_ex_dll_app.h"

CZorExDllApp::CZorExDllApp(void* instance) : m_hInstance(instance), m_pszAppName(nullptr) {}

CZorExDllApp::~CZorExDllApp() = default;
