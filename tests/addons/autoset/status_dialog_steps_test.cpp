// The status dialog's steps without a window: what it shows, the candidates
// it walks for each option set, its progress range and its end.
#include <gtest/gtest.h>

#include "addons/autoset/status_dialog_steps.h"
#include "tests/addons/autoset/autoset_fakes.h"

namespace {

// The line these tests start from unless they change it, written 7/0/7 in the expected texts: baud
// code, parity, data bits.
CommContext Context(std::uint16_t options)
{
    CommContext context{};
    std::strcpy(context.appName, "TARVO");
    context.deviceNumber = 1;
    context.settings.connectionType = CONNECTION_RS232C;
    context.settings.comPort = 2;
    context.settings.baudCode = 7;
    context.settings.dataBits = 7;
    context.settings.parity = 0;
    context.settings.stopBits = 1;
    context.settings.autoSetOptions = options;
    return context;
}

TEST(CStatusDialogSteps, CandidatesProgressAndEndForEachOptionSet)
{
    // The baud code varies fastest over 3, 4, 7 and parity slower over 1, 2, 0. So 0x000A, which
    // is 0x0008 for baud and 0x0002 for parity, gives 3 x 3 = 9 candidates with the starting line
    // last. 0x0001 adds no candidates but puts 8 data bits in place of 7. 0x0100 varies nothing,
    // and the line is tried once as it stands.
    const struct {
        std::uint16_t options;
        int range;
        std::vector<std::string> applied; // the block applied at each step
    } cases[] = {
        {0x000A, 9, {"3/1/7", "4/1/7", "7/1/7", "3/2/7", "4/2/7", "7/2/7", "3/0/7", "4/0/7", "7/0/7"}},
        {0x000B, 9, {"3/1/8", "4/1/8", "7/1/8", "3/2/8", "4/2/8", "7/2/8", "3/0/8", "4/0/8", "7/0/8"}},
        {0x0008, 3, {"3/0/7", "4/0/7", "7/0/7"}},
        {0x0002, 3, {"7/1/7", "7/2/7", "7/0/7"}},
        {0x0001, 1, {"7/0/8"}},
        {0x0100, 1, {"7/0/7"}},
    };
    for (const auto& c : cases) {
        CallLog log;
        CFakeLibrary library(log);
        CStatusDialogSteps steps(library);
        const CommContext context = Context(c.options);
        steps.SetConnection(&context, AutoSetProbeFrame);
        EXPECT_EQ(steps.ProgressRange(), c.range) << std::hex << c.options;
        steps.Start();
        int step = 0;
        CStatusDialogSteps::Step result = CStatusDialogSteps::Step::GoOn;
        // The limit of 20 lies above the longest list of 9, so steps that failed to end would fail
        // the checks below instead of hanging the test.
        while (result == CStatusDialogSteps::Step::GoOn && step < 20) {
            result = steps.ProbeStep();
            ++step;
            EXPECT_EQ(steps.StepCount(), step);
        }
        EXPECT_EQ(result, CStatusDialogSteps::Step::Exhausted) << std::hex << c.options;
        // Exhausted is the result of the last candidate's own step, not of an extra step after it;
        // otherwise the count would be one above the range.
        EXPECT_EQ(step, c.range) << "one step per candidate, options 0x" << std::hex << c.options;
        EXPECT_EQ(library.applied, c.applied) << "options 0x" << std::hex << c.options;
        // Position 0 means the log begins with these calls: the settings are applied once and then
        // probed twice.
        EXPECT_EQ(log.Names().find("apply probe probe"), 0u) << "each candidate is probed twice";
        EXPECT_TRUE(library.everyExchangeWasTheProbe);
    }
}

TEST(CStatusDialogSteps, AnsweredCandidateEndsTheStepsAndStaysInTheCopy)
{
    CallLog log;
    CFakeLibrary library(log);
    // The second probe of the third candidate answers.
    library.answer = [n = 0](const CommContext& c) mutable {
        // Probes 1 and 2 go to 3/1/7, 3 and 4 to 4/1/7, 5 and 6 to 7/1/7. The count alone would
        // accept another order, so the settings are checked with it.
        ++n;
        return c.settings.baudCode == 7 && c.settings.parity == 1 && n == 6 ? 0 : -10012;
    };
    CStatusDialogSteps steps(library);
    const CommContext context = Context(AUTOSET_VARY_BAUD | AUTOSET_VARY_PARITY);
    steps.SetConnection(&context, AutoSetProbeFrame);
    steps.Start();
    EXPECT_EQ(steps.ProbeStep(), CStatusDialogSteps::Step::GoOn);
    EXPECT_EQ(steps.ProbeStep(), CStatusDialogSteps::Step::GoOn);
    EXPECT_EQ(steps.ProbeStep(), CStatusDialogSteps::Step::Answered);
    // The step that gets an answer is not counted: three calls leave 2, whereas a step that ends
    // in Exhausted does count.
    EXPECT_EQ(steps.StepCount(), 2);
    // The answered settings are read from the steps' own context; the caller's is const and still
    // holds 7/0/7.
    EXPECT_EQ(LineText(steps.Context().settings), "7/1/7");
    EXPECT_EQ(steps.Context().flags & CTX_FLAG_AUTOSET, CTX_FLAG_AUTOSET);
    EXPECT_EQ(steps.Shown().baudRate, 115200);
    EXPECT_EQ(steps.Shown().parity, "ODD");
}

TEST(CStatusDialogSteps, ShownTexts)
{
    // Values without a text, such as parity 3 or type 7, show as empty. Baud codes 5 and 0 have no
    // rate and show 0, because nothing was shown before them.
    const struct {
        std::int16_t type, port, parity, baud;
        const char *typeText, *portText, *parityText;
        int rate;
    } cases[] = {
        {1, 1, 0, 3, "RS232C", "COM1", "NON", 9600},
        {6, 6, 1, 4, "MODEM", "COM6", "ODD", 19200},
        {2, 0, 2, 7, "", "", "EVEN", 115200},
        {7, 7, 3, 5, "", "", "", 0},
        {0, -1, -1, 0, "", "", "", 0},
    };
    for (const auto& c : cases) {
        CallLog log;
        CFakeLibrary library(log);
        // Each row needs fresh steps: an unknown baud code keeps the earlier rate, so a shared
        // object would still show 115200 in the fourth row.
        CStatusDialogSteps steps(library);
        CommContext context = Context(0);
        context.settings.connectionType = c.type;
        context.settings.comPort = c.port;
        context.settings.parity = c.parity;
        context.settings.baudCode = c.baud;
        steps.SetConnection(&context, AutoSetProbeFrame);
        steps.Start();
        EXPECT_EQ(steps.Shown().name, "TARVO");
        EXPECT_EQ(steps.Shown().type, c.typeText) << c.type;
        EXPECT_EQ(steps.Shown().port, c.portText) << c.port;
        EXPECT_EQ(steps.Shown().parity, c.parityText) << c.parity;
        EXPECT_EQ(steps.Shown().baudRate, c.rate) << c.baud;
        EXPECT_EQ(steps.Shown().stopBits, 1);
    }
    // A name that fills all 80 bytes is read no further.
    CallLog log;
    CFakeLibrary library(log);
    CStatusDialogSteps steps(library);
    CommContext context = Context(0);
    // This overwrites the terminator that Context put after the short name, so the array's size is
    // all that ends the text.
    std::memset(context.appName, 'N', sizeof context.appName);
    steps.SetConnection(&context, AutoSetProbeFrame);
    EXPECT_EQ(steps.Shown().name, std::string(80, 'N'));
}

TEST(CStatusDialogSteps, UnknownBaudCodeKeepsTheRateShownBefore)
{
    CallLog log;
    CFakeLibrary library(log);
    CStatusDialogSteps steps(library);
    CommContext context = Context(0);
    steps.SetConnection(&context, AutoSetProbeFrame);
    steps.Start();
    // Without a known rate on show first, the last check could not tell a kept rate from one that
    // had not been set.
    ASSERT_EQ(steps.Shown().baudRate, 115200);
    // A copy in which the baud code alone differs, so no other setting can account for the
    // outcome.
    CommSettingsBlock other = context.settings;
    other.baudCode = 9;
    steps.ApplyCandidate(&other);
    EXPECT_EQ(steps.Shown().baudRate, 115200);
}

} // namespace
