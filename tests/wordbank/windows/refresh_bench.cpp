// Benchmark under Wine (not a test): RefreshRows of a 1000-item page whose
// list is shown, including the repaint that follows. Prints the median time
// of one refresh and the rows written per second; the goal is a refresh the
// user does not wait for (a tenth of a second).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/wordbank/windows/windows_test_support.h"
#include "wordbank/resource.h"
#include "wordbank/windows/memory_dlg.h"

int main()
{
    LanguageLibrary library;
    if (!library.Loaded() || !TheEditorApp().Loaded()) {
        std::fprintf(stderr, "language library or PLC information missing\n");
        return 1;
    }
    TestParent parent;
    CMemoryDlg page(TheEditorApp(), &parent);
    if (!page.Create(IDD_MEMORY_PAGE, &parent))
        return 1;
    page.ShowWindow(SW_SHOW);
    constexpr int kItems = 1000;
    for (int row = 0; row < kItems; ++row) {
        page.m_items.Items().push_back(CMemoryItem{0xA6, static_cast<DWORD>(row), static_cast<WORD>(row * 37),
                                                   static_cast<BYTE>(row % 4), static_cast<WORD>(row)});
    }
    page.RefreshRows();
    PumpPosted();

    std::vector<double> times;
    for (int run = 0; run < 21; ++run) {
        const auto start = std::chrono::steady_clock::now();
        page.RefreshRows();
        page.m_list.RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        PumpPosted();
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("bench wordbank_refresh_rows_1000 %.2f ms goal 100\n", median);
    std::printf("bench wordbank_refresh_rows_rate %.0f rows/s goal 10000\n", kItems / (median / 1000.0));
    return 0;
}
