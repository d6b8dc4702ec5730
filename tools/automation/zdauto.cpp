// zdauto: drives a dialog program from the command line, one command per
// run, for the end-to-end tests and the demo. Results go to standard
// output as UTF-8; the exit code is 0 on success, 1 when the command could
// not be carried out and 2 for a wrong command line.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "tools/automation/remote_control.h"
#include "tools/automation/utf8_text.h"
#include "tools/automation/window_capture.h"

namespace {

// Serves twice: as the default for the optional timeouts and as the fixed wait for a titled window
// in WithWindow. The usage text repeats the 5000 as a literal, so the two change together.
constexpr DWORD DEFAULT_TIMEOUT_MS = 5000;

// Printed to standard error by CCommand::Usage. The optional arguments shown here have to match
// the ranges passed to Count in CCommand::Run.
const char USAGE[] =
    "usage: zdauto <command> ...\n"
    "  wait <title> [timeout-ms] [poll-ms]\n"
    "                                    wait for a top-level window, print its handle; it is looked\n"
    "                                    for every poll-ms (default 50; a start-up benchmark asks for less)\n"
    "  gone <title> [timeout-ms]         wait until no window has this title\n"
    "  click <title> <id>                click a button (fails when it is disabled)\n"
    "  timeclick <title> <id> <until-title> <until-id> [timeout-ms]\n"
    "                                    click a button, print the seconds until control until-id of\n"
    "                                    window until-title (id 0: the window itself) is enabled\n"
    "                                    (for the benchmarks)\n"
    "  select <title> <id> <index>       select a combo item and notify the dialog\n"
    "  settext <title> <id> <text>       set a control's text\n"
    "  text <title> <id>                 print a control's text\n"
    "  enabled <title> <id>              print 1 when the control is enabled, else 0\n"
    "  checked <title> <id>              print the check state of a check box or radio button (0, 1, 2)\n"
    "  key <title> <id> <virtual-key>    post a key press to a control (id 0: the window itself),\n"
    "                                    e.g. 13 Enter, 27 Escape, 112 F1\n"
    "  list <title> <id>                 print the rows of a list view, cells separated by tabs\n"
    "  tab <title> <id> <index>          select a tab and notify the dialog\n"
    "  type <title> <id> <text>          type the characters into a control\n"
    "  cell <title> <id> <row> <column> [double]\n"
    "                                    click (or double-click) a cell of a list view\n"
    "  msgbox [timeout-ms] [button-id] [caption]\n"
    "                                    wait for a message box (with that caption), print its text,\n"
    "                                    press the button (default 1 = OK)\n"
    "  capture <title> <file>            save the window as PNG (BMP for a .bmp file)\n"
    "  close <title>                     ask the window to close\n"
    "A window named by its title is waited for up to 5000 ms.\n";

// Writes by length, so a null character inside a control's text does not cut the line short.
void PrintUtf8(const std::wstring& text)
{
    std::string bytes = Utf8(text);
    bytes += '\n';
    fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// Returns the exit code itself, so a handler can end with "return Fail(...)". The message goes to
// standard error and never mixes with results a script reads from standard output.
int Fail(const char* what)
{
    fprintf(stderr, "zdauto: %s\n", what);
    return 1;
}

// A whole decimal number (optionally negative); false for anything else.
bool ParseNumber(const wchar_t* text, long& value)
{
    wchar_t* end = nullptr;
    // wcstol sets errno on overflow but does not clear it on success, so a stale value would make
    // a good number look bad.
    errno = 0;
    value = wcstol(text, &end, 10);
    // Three checks: at least one digit was read, nothing follows the number, and it fits a long.
    // "12x" stops at the x and is refused; an empty argument leaves end at text and is refused
    // too.
    return end != text && *end == L'\0' && errno == 0;
}

// Maps the outcome of a control action to the exit code, with a message for each failure. The
// final return covers a value that has no case here.
int Report(ControlResult result)
{
    switch (result) {
    case ControlResult::Ok:
        return 0;
    case ControlResult::NoControl:
        return Fail("no control with that id");
    case ControlResult::Disabled:
        return Fail("the control is disabled");
    case ControlResult::Refused:
        return Fail("the control refused the request");
    }
    return 1;
}

// One command line and its execution. Run picks the handler by name and argument count; the
// handlers for a titled window go through WithWindow, WithControlId or WithControl, which do the
// waiting and the error messages and then call the handler's lambda.
class CCommand {
public:
    // Drops the program name, so "zdauto click Main 5" is stored as click, Main, 5: the command at
    // index 0, for most commands the title at 1 and the control id at 2.
    CCommand(int argc, wchar_t** argv) : m_args(argv + 1, argv + argc) {}

    // A command matches only when both its name and its argument count fit; a known name with the
    // wrong count falls through to the usage text and exit code 2. The handlers can therefore
    // index the required arguments without checking.
    int Run()
    {
        if (m_args.empty())
            return Usage();
        const std::wstring& name = m_args[0];
        if (name == L"wait" && Count(2, 4))
            return Wait();
        if (name == L"gone" && Count(2, 3))
            return Gone();
        if (name == L"click" && Count(3, 3))
            return WithControlId([](HWND w, int id) { return Report(ClickButton(w, id)); });
        if (name == L"timeclick" && Count(5, 6))
            return TimeClick();
        if (name == L"select" && Count(4, 4))
            return Select();
        if (name == L"settext" && Count(4, 4))
            return WithControlId([this](HWND w, int id) { return Report(SetControlText(w, id, m_args[3])); });
        if (name == L"text" && Count(3, 3))
            return WithControl([](HWND control) {
                std::wstring text;
                if (!GetControlText(control, text))
                    return Fail("the control does not answer");
                PrintUtf8(text);
                return 0;
            });
        if (name == L"enabled" && Count(3, 3))
            return WithControl([](HWND control) {
                // The state is the output, not the exit code: a disabled control prints 0 and
                // still ends with success.
                PrintUtf8(IsWindowEnabled(control) ? L"1" : L"0");
                return 0;
            });
        if (name == L"checked" && Count(3, 3))
            return WithControl([](HWND control) {
                const int state = GetButtonCheck(control);
                // A negative state means no answer, which keeps it apart from 0, an unchecked
                // button.
                if (state < 0)
                    return Fail("the control does not answer");
                PrintUtf8(std::to_wstring(state));
                return 0;
            });
        if (name == L"key" && Count(4, 4))
            return Key();
        if (name == L"list" && Count(3, 3))
            return WithControl([](HWND control) { return List(control); });
        if (name == L"tab" && Count(4, 4))
            return Tab();
        if (name == L"type" && Count(4, 4))
            return WithControlId([this](HWND w, int id) { return Report(TypeText(w, id, m_args[3])); });
        if (name == L"cell" && Count(5, 6))
            return Cell();
        // This command has no title, so its optional arguments start at index 1 and the name alone
        // is enough.
        if (name == L"msgbox" && Count(1, 4))
            return AnswerMessageBox();
        if (name == L"capture" && Count(3, 3))
            return WithWindow([this](HWND w) {
                return SaveWindowImage(w, m_args[2]) ? 0 : Fail("the window cannot be captured");
            });
        // Posting only queues the request, so success does not mean the window has closed; the
        // "gone" command can wait for that.
        if (name == L"close" && Count(2, 2))
            return WithWindow([](HWND w) { return PostMessageW(w, WM_CLOSE, 0, 0) ? 0 : Fail("cannot post"); });
        return Usage();
    }

private:
    std::vector<std::wstring> m_args;
    // Set by Number and never cleared, so a handler can read several numbers and check once
    // afterwards.
    bool m_badNumber = false;

    // Both limits include the command name: Count(3, 3) means a name and two arguments.
    bool Count(size_t least, size_t most) const { return m_args.size() >= least && m_args.size() <= most; }

    static int Usage()
    {
        fputs(USAGE, stderr);
        return 2;
    }

    // A missing argument gives the fallback and is no error. A malformed or negative one sets
    // m_badNumber, and the value returned then must not be used.
    long Number(size_t index, long fallback)
    {
        if (index >= m_args.size())
            return fallback;
        long value = 0;
        if (!ParseNumber(m_args[index].c_str(), value) || value < 0)
            m_badNumber = true;
        return value;
    }

    // Waits for the title; with a control id, then takes a window of that
    // title that has the control.
    template <typename F>
    int WithWindow(F action, int controlId = 0)
    {
        HWND window = WaitForTopWindow(m_args[1], DEFAULT_TIMEOUT_MS);
        if (!window)
            return Fail("no window with that title");
        if (controlId != 0) {
            // Several windows can share a title, and the first wait may have found one without the
            // control. This second search asks for the control too, with no further waiting time,
            // and lets the two failures have different messages.
            window = WaitForTopWindow(m_args[1], 0, controlId);
            if (!window)
                return Fail("no control with that id");
        }
        return action(window);
    }

    // Reads the id from index 2. Id 0 is refused here because elsewhere it stands for the window
    // itself; Key, which allows it, calls WithWindow directly.
    template <typename F>
    int WithControlId(F action)
    {
        const long id = Number(2, 0);
        if (m_badNumber || id == 0)
            return Usage();
        return WithWindow([&](HWND window) { return action(window, static_cast<int>(id)); }, static_cast<int>(id));
    }

    // Like WithControlId, but hands over the control's handle. The lookup is checked again because
    // the window can close after WithWindow found it.
    template <typename F>
    int WithControl(F action)
    {
        return WithControlId([&](HWND window, int id) {
            HWND control = FindControl(window, id);
            if (!control)
                return Fail("no control with that id");
            return action(control);
        });
    }

    int Wait()
    {
        const long timeout = Number(2, static_cast<long>(DEFAULT_TIMEOUT_MS));
        const long poll = Number(3, static_cast<long>(DEFAULT_POLL_MS));
        // A timeout of 0 is accepted, but a poll interval of 0 is a usage error.
        if (m_badNumber || poll < 1)
            return Usage();
        HWND window = WaitForTopWindow(m_args[1], static_cast<DWORD>(timeout), 0, static_cast<DWORD>(poll));
        if (!window)
            return Fail("no window with that title");
        printf("%p\n", static_cast<void*>(window));
        return 0;
    }

    // Bypasses WithWindow, which would wait for the title to appear and fail when it is absent,
    // the very state that counts as success here.
    int Gone()
    {
        const long timeout = Number(2, static_cast<long>(DEFAULT_TIMEOUT_MS));
        if (m_badNumber)
            return Usage();
        return WaitForWindowGone(m_args[1], static_cast<DWORD>(timeout)) ? 0 : Fail("the window is still there");
    }

    // Polled every millisecond in this one process, so the figure is not
    // blurred by starting a program per look.
    int TimeClick()
    {
        const long until = Number(4, 0);
        // The default is 600000 ms, ten minutes.
        const long timeout = Number(5, 600000);
        if (m_badNumber)
            return Usage();
        // The watched window is found before the click, so it must already exist, and the search
        // for it stays out of the measured time.
        HWND untilWindow = WaitForTopWindow(m_args[3], DEFAULT_TIMEOUT_MS, static_cast<int>(until));
        // With id 0 the window itself is watched. A missing window stays null on either branch, so
        // one check covers both failures.
        HWND watched = untilWindow && until ? FindControl(untilWindow, static_cast<int>(until)) : untilWindow;
        if (!watched)
            return Fail("no window or control to watch");
        return WithControlId([&](HWND window, int id) {
            LARGE_INTEGER frequency, start, now;
            QueryPerformanceFrequency(&frequency);
            // Started before the click, so time spent inside ClickButton counts.
            QueryPerformanceCounter(&start);
            const int clicked = Report(ClickButton(window, id));
            if (clicked != 0)
                return clicked;
            for (;;) {
                // The time is taken before the look at the control, so the look that succeeds adds
                // nothing to its own figure.
                QueryPerformanceCounter(&now);
                const double seconds = static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart;
                if (IsWindowEnabled(watched)) {
                    printf("%.4f\n", seconds);
                    return 0;
                }
                // Tested after the enabled check, so a control found enabled still counts on the
                // last look. A timeout of 2000 gives up at the first look later than 2.0 seconds.
                if (seconds * 1000 > timeout)
                    return Fail("the control stayed disabled");
                Sleep(1);
            }
        });
    }

    int Select()
    {
        const long index = Number(3, 0);
        // Checked before any window is sought, so a bad index fails at once instead of after the
        // wait for the title.
        if (m_badNumber)
            return Usage();
        return WithControlId(
            [index](HWND window, int id) { return Report(SelectComboItem(window, id, static_cast<int>(index))); });
    }

    int Tab()
    {
        const long index = Number(3, 0);
        if (m_badNumber)
            return Usage();
        return WithControlId(
            [index](HWND window, int id) { return Report(SelectTab(window, id, static_cast<int>(index))); });
    }

    int Cell()
    {
        const long row = Number(3, 0);
        const long column = Number(4, 0);
        // Six entries mean the optional word was given, as in "cell Main 100 2 1 double"; any
        // other word there is a usage error.
        const bool doubleClick = m_args.size() == 6;
        if (m_badNumber || (doubleClick && m_args[5] != L"double"))
            return Usage();
        return WithControlId([&](HWND window, int id) {
            return Report(ClickListCell(window, id, static_cast<int>(row), static_cast<int>(column), doubleClick));
        });
    }

    int Key()
    {
        const long id = Number(2, 0);
        const long key = Number(3, 0);
        // Windows virtual-key codes run from 1 to 254.
        if (m_badNumber || key < 1 || key > 254)
            return Usage();
        return WithWindow(
            [&](HWND window) {
                // With id 0 WithWindow skips its control search and the key goes to the window
                // itself.
                HWND target = id ? FindControl(window, static_cast<int>(id)) : window;
                return PostKey(target, static_cast<UINT>(key)) ? 0 : Fail("cannot post");
            },
            static_cast<int>(id));
    }

    // Prints one line per row; an empty list prints nothing and succeeds.
    static int List(HWND control)
    {
        std::vector<std::vector<std::wstring>> rows;
        if (!ReadListView(control, rows))
            return Fail("the list view cannot be read");
        for (const auto& row : rows) {
            std::wstring line;
            for (size_t i = 0; i < row.size(); ++i)
                line += (i ? L"\t" : L"") + row[i];
            PrintUtf8(line);
        }
        return 0;
    }

    // The arguments are positional, so giving a caption requires the timeout and button id before
    // it, as in "msgbox 5000 1 Error".
    int AnswerMessageBox()
    {
        const long timeout = Number(1, static_cast<long>(DEFAULT_TIMEOUT_MS));
        const long button = Number(2, IDOK);
        if (m_badNumber)
            return Usage();
        MessageBoxWindow box;
        const std::wstring caption = m_args.size() > 3 ? m_args[3] : std::wstring();
        if (!WaitForMessageBox(static_cast<DWORD>(timeout), caption, box))
            return Fail("no message box");
        // Printed before the press, so the text is still reported when the button cannot be
        // pressed.
        PrintUtf8(box.text);
        return Report(PressMessageBoxButton(box.window, static_cast<int>(button)));
    }
};

} // namespace

// The output mode is set before Run writes anything; in text mode the C library would turn each
// "\n" into CR LF.
int wmain(int argc, wchar_t** argv)
{
    // Lines end in LF alone whoever reads them.
    _setmode(_fileno(stdout), _O_BINARY);
    const int code = CCommand(argc, argv).Run();
    fflush(stdout);
    return code;
}
