/*
 * Keeps the module handle it is given; nothing is released at destruction.
 */
#include "addons/filecopy/zor_ex_dll_app.h"

CZorExDllApp::CZorExDllApp(void* instance) : m_hInstance(instance) {}

CZorExDllApp::~CZorExDllApp() = default;
