// UI language, installed languages, registration texts and help lookup from
// the suite's registry settings. Missing keys or values never fail: each
// operation falls back (English, not installed, empty text, default folder,
// default help file).
#pragma once

#include <functional>

#include "platform/cstring.h"
#include "platform/registry.h"

// The process-wide UI language index: 0 English .. 10 French.
extern int g_uiLanguage;

extern const wchar_t* const SUITE_KEY;
extern const wchar_t* const LANGUAGE_ENVIRONMENT_KEY;
extern const wchar_t* const HELP_FILE_KEY;
extern const wchar_t* const REGISTRATION_KEY;

// String id of the default help file name.
constexpr UINT IDS_DEFAULT_HELP_FILE = 10020;
// The help context of a help file's contents: no topic has context 0, so
// it stands for the contents page the file opens with.
constexpr int HELP_CONTENTS_CONTEXT = 0;

// The registry name of a UI language; empty for an index outside 0..10.
const wchar_t* LanguageName(int index);

int GetUiLanguage(const IRegistry& registry);
int IsLanguageInstalled(const IRegistry& registry, int index);
int NextInstalledLanguage(const IRegistry& registry, DWORD* cursor, BYTE countOnly);
long WriteUiLanguage(IRegistry& registry, unsigned index);
void ReadRegistrationInfo(const IRegistry& registry, CString& productId, CString& organization, CString& owner);
// programPath is the full path of the program file; language selects the
// help file (normally g_uiLanguage).
CString GetHelpFilePath(const IRegistry& registry, const CString& programPath, int language);
// windows95 is true only on that platform, the one without HTML help unless
// a new enough browser is installed.
int IsHtmlHelpAvailable(const IRegistry& registry, bool windows95);

int CodePageOfCharset(int charset);

#ifdef _WIN32
// The same against the process's registry and program file.
int GetUiLanguage();
int IsLanguageInstalled(int index);
int NextInstalledLanguage(DWORD* cursor, BYTE countOnly);
long WriteUiLanguage(unsigned index);
void ReadRegistrationInfo(CString& productId, CString& organization, CString& owner);
void GetHelpFilePath(CString& path);
int IsHtmlHelpAvailable();
// Opens help topic `context` of helpPath when HTML help is on;
// HELP_CONTENTS_CONTEXT opens the file at its contents.
void ShowHelpTopic(BOOL htmlHelp, const CString& helpPath, int context);
// Test seam: while a viewer is set, help goes to it in place of the help
// viewer, with the viewer's command (HH_HELP_CONTEXT, HH_DISPLAY_TOC) and
// its data.
using HelpViewer = std::function<void(const CString& helpPath, UINT command, DWORD_PTR data)>;
void SetHelpViewer(HelpViewer viewer);
HKL ActivateKeyboardLayoutForLanguage(BYTE index);
HKL ActivateLayout(HKL layout);
#endif
