// The automatic setting against fakes of the library, the lock, the dialog
// and the resource library: results, call orders, flags and the rows tried.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include "tests/addons/autoset/autoset_fakes.h"
#include "tests/addons/autoset/failing_new.h"

namespace {

// The code a silent display gives in these runs, equal to the fake library's default answer. It is
// also the expected result where both opening probes fail and no search follows.
constexpr int NO_ANSWER = -10012;

// One complete run: a context plus a fake for each collaborator. The log is declared first because
// the fakes keep references to it, so it must be built before them and destroyed after them.
struct AutoSetRun {
    CallLog log;
    CFakeLibrary library{log};
    CFakeLock lock{log};
    CFakeDialog dialog{log};
    CFakeResources resources{log};
    CommContext context{};

    AutoSetRun()
    {
        // Watching the same context that Run() passes on lets each log entry record the flags as
        // they stood at that call.
        log.watched = &context;
        std::strcpy(context.appName, "TARVO");
        context.deviceNumber = 3;
        context.flags = 0x4001; // the library's own bits stay as they are
        context.settings.connectionType = CONNECTION_RS232C;
        context.settings.comPort = 1;
        context.settings.baudCode = 7;
        // Seven data bits on purpose: the stored block and the rows tried use 8, so "7/0/7" can
        // only mean that the context's settings were left untouched.
        context.settings.dataBits = 7;
        context.settings.parity = 0;
        context.settings.stopBits = 1;
        context.settings.autoSetOptions = AUTOSET_VARY_BAUD | AUTOSET_VARY_PARITY;
    }
    int Run() { return RunAutoSet({library, lock, dialog, resources}, &context); }
    // The display answers only this line.
    void AnswerOnly(std::int16_t baud, std::int16_t parity, std::int16_t bits = 8)
    {
        // Captured by value, because the function is called during Run(), long after these
        // parameters are gone.
        library.answer = [=](const CommContext& c) {
            return c.settings.baudCode == baud && c.settings.parity == parity && c.settings.dataBits == bits ? 0
                                                                                                              : NO_ANSWER;
        };
    }
};

// One row of the path table: setUp changes a fresh run before it starts, and calls is the exact
// log text expected, so an extra, absent or reordered call fails the case.
struct ResultCase {
    const char* name;
    std::function<void(AutoSetRun&)> setUp;
    int result;
    std::string calls;
};

// Nine apply and probe pairs, one for each of three baud codes with each of three parities: the
// whole silent search when no row is answered. It must stay above the table, whose initialisation
// joins it into longer texts.
const std::string SILENT_ALL = "apply probe apply probe apply probe apply probe apply probe apply probe apply probe "
                               "apply probe apply probe";

// Ordered roughly by how far the run gets. "Row 4" counts from zero: the rows go 3/1, 4/1, 7/1,
// 3/2, 4/2, so baud 4 with parity 2 is answered after five apply and probe pairs.
const ResultCase RESULT_CASES[] = {
    {"blocked by the library", [](AutoSetRun& r) { r.library.blocked = {1}; }, 0, "load blocked free"},
    {"automatic setting off", [](AutoSetRun& r) { r.context.settings.autoSetOptions = 0; }, 0, "load blocked free"},
    {"stored type 6 refused",
     [](AutoSetRun& r) {
         // The refused type sits in the device's stored block while the context still says RS232C,
         // so the refusal can come only after the device data is read, and before access is begun.
         CommSettingsBlock stored{};
         stored.connectionType = 6;
         r.library.SetStoredSettings(stored);
     },
     TQ_ERR_TYPE_REFUSED, "load blocked query data free"},
    {"stored type 7 refused",
     [](AutoSetRun& r) {
         CommSettingsBlock stored{};
         stored.connectionType = 7;
         r.library.SetStoredSettings(stored);
     },
     TQ_ERR_TYPE_REFUSED, "load blocked query data free"},
    {"no device data", [](AutoSetRun& r) { r.library.hasDeviceData = false; }, TQ_ERR_AUTOSET_FAILED,
     "load blocked query data free"},
    {"access refused", [](AutoSetRun& r) { r.library.beginAccessResult = -10002; }, -10002,
     "load blocked query data begin free"},
    {"lock time-out", [](AutoSetRun& r) { r.lock.wait = IDeviceLock::Wait::TimedOut; }, TQ_ERR_DEVICE_LOCK,
     "load blocked query data begin take end free"},
    {"answered at once", [](AutoSetRun& r) { r.library.answer = [](const CommContext&) { return 0; }; }, 0,
     "load blocked query data begin take probe release end free"},
    {"answered at the retry",
     [](AutoSetRun& r) {
         // The counter lives inside the stored function: the first probe sees 0 and gets no
         // answer, the second sees 1 and succeeds, so nothing is applied.
         r.library.answer = [n = 0](const CommContext&) mutable { return n++ == 0 ? NO_ANSWER : 0; };
     },
     0, "load blocked query data begin take probe probe release end free"},
    {"no lock to be had: goes on without",
     [](AutoSetRun& r) {
         // Unlike a time-out, this wait result does not stop the run. The fake logs a release only
         // for a lock it really gave, hence none in the expected calls.
         r.lock.wait = IDeviceLock::Wait::Unavailable;
         r.library.answer = [](const CommContext&) { return 0; };
     },
     0, "load blocked query data begin take probe end free"},
    {"silent success at row 4", [](AutoSetRun& r) { r.AnswerOnly(4, 2); }, 0,
     "load blocked query data begin take probe probe blocked apply probe apply probe apply probe apply probe apply "
     "probe release end free"},
    {"modem with no answer: no search, restore",
     [](AutoSetRun& r) { r.context.settings.connectionType = CONNECTION_MODEM; }, NO_ANSWER,
     "load blocked query data begin take probe probe apply refresh release end free"},
    {"blocked at the second ask: no search, restore", [](AutoSetRun& r) { r.library.blocked = {0, 1}; }, NO_ANSWER,
     "load blocked query data begin take probe probe blocked apply refresh release end free"},
    {"dialog finds it",
     [](AutoSetRun& r) {
         // Result 1 makes the fake dialog call choose. The run then counts as a success, so no
         // apply or refresh follows the dialog.
         r.dialog.result = 1;
         r.dialog.choose = [](CommSettingsBlock& block) { block.baudCode = 3; };
     },
     0, "load blocked query data begin take probe probe blocked " + SILENT_ALL + " dialog release end free"},
    {"dialog exhausted", [](AutoSetRun& r) { r.dialog.result = -1; }, TQ_ERR_AUTOSET_FAILED,
     "load blocked query data begin take probe probe blocked " + SILENT_ALL + " dialog apply refresh release end free"},
    {"dialog cancelled", [](AutoSetRun& r) { r.dialog.result = 2; }, TQ_ERR_AUTOSET_FAILED,
     "load blocked query data begin take probe probe blocked " + SILENT_ALL + " dialog apply refresh release end free"},
};

TEST(AutoSet, ResultsAndCallOrderOfEveryPath)
{
    for (const ResultCase& c : RESULT_CASES) {
        // A fresh run for each case, since the log and the position in the blocked answers carry
        // over between calls.
        AutoSetRun run;
        c.setUp(run);
        EXPECT_EQ(run.Run(), c.result) << c.name;
        EXPECT_EQ(run.log.Names(), c.calls) << c.name;
        EXPECT_TRUE(run.library.everyExchangeWasTheProbe) << c.name;
        // The access taken here is ended exactly once, after it was taken,
        // and never when it was not taken.
        const std::string calls = run.log.Names();
        const auto begins = std::count_if(run.log.calls.begin(), run.log.calls.end(),
                                          [](const LoggedCall& call) { return call.name == "begin"; });
        const auto ends = std::count_if(run.log.calls.begin(), run.log.calls.end(),
                                        [](const LoggedCall& call) { return call.name == "end"; });
        // A logged begin is not enough: in "access refused" it is called once but returns -10002,
        // so no end may follow.
        const bool accessTaken = begins == 1 && run.library.beginAccessResult == 0;
        EXPECT_EQ(ends, accessTaken ? 1 : 0) << c.name;
        if (ends == 1) {
            EXPECT_LT(calls.find("begin"), calls.find("end")) << c.name;
        }
        EXPECT_EQ(run.context.flags, 0x4001) << c.name << ": only the setting's own bits come and go";
    }
}

TEST(AutoSet, LockIsTakenForTheContextsDevice)
{
    AutoSetRun run;
    // Neither the 3 set by the constructor nor the -1 the fake lock starts with, so only a number
    // passed from the context can match.
    run.context.deviceNumber = -2;
    run.library.answer = [](const CommContext&) { return 0; };
    run.Run();
    EXPECT_EQ(run.lock.device, -2);
}

TEST(AutoSet, FlagsEachCallSees)
{
    AutoSetRun run;
    // Exhausting the dialog leads through both probes, the silent search, the dialog and the
    // restore in a single run.
    run.dialog.result = -1;
    ASSERT_EQ(run.Run(), TQ_ERR_AUTOSET_FAILED);
    const std::vector<LoggedCall>& calls = run.log.calls;
    // Index of the nth call of that name, or calls.size() if there is none. nth drops only on a
    // matching name: for the second "blocked", the first match leaves 1 and the next reaches 0 and
    // stops.
    const auto at = [&](const char* name, int nth = 1) {
        size_t i = 0;
        for (; i < calls.size(); ++i)
            if (calls[i].name == name && --nth == 0)
                break;
        return i;
    };
    const size_t take = at("take"), release = at("release"), search = at("blocked", 2), dialog = at("dialog");
    // A logged release implies an earlier take, because the fake logs it only while the lock is
    // held.
    ASSERT_LT(release, calls.size());
    ASSERT_LT(dialog, calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        std::uint16_t expected = 0;
        // Both bounds are exclusive: take and release themselves must see the flag clear. Here
        // take is call 5 and release call 30, so calls 6 to 29 carry it.
        if (i > take && i < release)
            expected = CTX_FLAG_AUTOSET;
        // Covers the nine apply and probe pairs, but neither the second blocked query nor the
        // dialog.
        if (i > search && i < dialog)
            expected |= CTX_FLAG_SILENT_SCAN;
        // The apply just before it belongs to the restore too, yet is expected to see the
        // automatic setting flag alone.
        if (calls[i].name == "refresh")
            expected = CTX_FLAG_AUTOSET | CTX_FLAG_RESTORE;
        EXPECT_EQ(calls[i].flags & ~0x4001, expected) << "call " << i << " " << calls[i].name;
    }
    // The restore applies the saved block, not the context's last candidate.
    EXPECT_EQ(run.library.applied.back(), "7/0/8");
    EXPECT_EQ(LineText(run.context.settings), "7/0/8") << "the context keeps the last candidate written";
    EXPECT_EQ(run.dialog.seen.flags & CTX_FLAG_AUTOSET, CTX_FLAG_AUTOSET);
    EXPECT_TRUE(run.dialog.probeWasTheFrame);
}

// The dialog runs out of memory while it shows its texts: the exception
// leaves the setting as every failure does, with the saved settings applied
// again, the lock given back, the access ended once and the flags cleared.
TEST(AutoSet, OutOfMemoryInTheDialogEndsLikeAFailure)
{
    AutoSetRun run;
    // The fake logs "dialog" before running this, so the call still appears in the log. Sixty-four
    // characters are too many for a string's internal buffer, which forces the allocation.
    run.dialog.during = [] {
        FailAllocation(1);
        std::string text(64, '-'); // the dialog's wait text
    };
    EXPECT_THROW(run.Run(), std::bad_alloc);
    // Called before the checks below, which build strings and so allocate themselves.
    FailAllocation(0);
    EXPECT_EQ(run.log.Names(), "load blocked query data begin take probe probe blocked " + SILENT_ALL
                                   + " dialog apply refresh release end free");
    EXPECT_EQ(run.library.applied.back(), "7/0/8") << "the saved block";
    EXPECT_EQ(run.context.flags, 0x4001);
}

TEST(AutoSet, RowsTriedBySilentSearchForEachOptionSet)
{
    // Parity is the outer loop in the order 1, 2, 0 and baud the inner one in the order 3, 4, 7.
    // What an option set does not vary stays at baud 7 or parity 0, so the last two sets give one
    // row.
    const struct {
        std::uint16_t options;
        std::vector<std::string> rows; // "baud/parity/bits" applied
    } cases[] = {
        {0x000A, {"3/1/8", "4/1/8", "7/1/8", "3/2/8", "4/2/8", "7/2/8", "3/0/8", "4/0/8", "7/0/8"}},
        {0x0008, {"3/0/8", "4/0/8", "7/0/8"}},
        {0x0002, {"7/1/8", "7/2/8", "7/0/8"}},
        {0x0001, {"7/0/8"}},
        {0x0100, {"7/0/8"}},
    };
    for (const auto& c : cases) {
        AutoSetRun run;
        run.context.settings.autoSetOptions = c.options;
        // With no answer and a failed dialog, each row is tried and exactly one restore is applied
        // after them.
        run.dialog.result = -1;
        run.Run();
        std::vector<std::string> rows = run.library.applied;
        // Stops here on an empty list, as pop_back on an empty vector is undefined.
        ASSERT_FALSE(rows.empty()) << std::hex << c.options;
        rows.pop_back(); // the restore
        EXPECT_EQ(rows, c.rows) << "options 0x" << std::hex << c.options;
    }
}

TEST(AutoSet, WhatTheContextKeeps)
{
    {
        AutoSetRun run;
        run.context.settings.autoSetOptions = AUTOSET_VARY_PARITY;
        // Parities are tried as 1, 2, 0, so the second row answers and 7/0/8 is never applied.
        run.AnswerOnly(7, 2);
        ASSERT_EQ(run.Run(), 0);
        EXPECT_EQ(LineText(run.context.settings), "7/2/8") << "silent success keeps its row, data bits 8";
        EXPECT_EQ(run.library.applied.back(), "7/2/8") << "no restore after success";
    }
    {
        AutoSetRun run;
        run.library.answer = [](const CommContext&) { return 0; };
        ASSERT_EQ(run.Run(), 0);
        EXPECT_EQ(LineText(run.context.settings), "7/0/7") << "answered at once: settings unchanged";
        EXPECT_TRUE(run.library.applied.empty());
    }
    {
        AutoSetRun run;
        run.dialog.result = 1;
        // Data bits are not touched here, so the 8 checked below comes from the block the dialog
        // was handed.
        run.dialog.choose = [](CommSettingsBlock& block) {
            block.baudCode = 4;
            block.parity = 1;
            block.stopBits = 2;
        };
        ASSERT_EQ(run.Run(), 0);
        EXPECT_EQ(LineText(run.context.settings), "4/1/8");
        // Checked on its own because LineText leaves stop bits out; the context started with 1.
        EXPECT_EQ(run.context.settings.stopBits, 2) << "the dialog's whole block is taken";
    }
}

} // namespace
