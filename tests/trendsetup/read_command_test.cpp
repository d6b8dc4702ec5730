/*
 * Runs the read command in-process: RunReadCommand talks over the display link to a simulated
 * display, while CTestHost stands in for the user interface and the clock, and CFakeSystemData for
 * the system-file parser. A test changes `image` first, then calls Connect, then adds faults,
 * because the display is built from the image and faults need a display to go into. The outcome is
 * judged by the returned samples and by what the fakes recorded: messages, progress, dialogs,
 * frames and files left. The failure and cancel tests loop over cases and call SetUp and TearDown
 * themselves for each one.
 */
#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/resstring.h"
#include "shell/display_link.h"
#include "shell/link_host.h"
#include "tests/support/in_process_display.h"
#include "simulation/display/sim_faults.h"
#include "trendsetup/read_command.h"

namespace {

namespace fs = std::filesystem;

// One object serves both interfaces: the link is bound to it in Connect and the command gets it as
// its host, so messages from either side land in the same list, in order.
class CTestHost : public ILinkHost, public IReadCommandHost {
public:
    BYTE model = 0;
    // Starts at a value that no case expects, so a family of 0 proves that SetDisplayModel was
    // called.
    BYTE family = 0xFF;
    bool cancel = false;
    // Moves only in WaitForMessage, so time-outs pass without real waiting.
    DWORD clock = 0;
    fs::path workFolder;
    bool tempNameFails = false;
    std::vector<std::wstring> messages;
    std::vector<std::pair<int, int>> progress;
    int dialogsOpened = 0;
    int dialogsClosed = 0;

    int RetryCount() const override { return 3; }
    int RetryWait() const override { return 3; }
    BYTE ModelCode() const override { return model; }
    // Hands a cancel out once: reading it clears it, so whoever takes it must act on it.
    bool TakeCancel() override
    {
        bool was = cancel;
        cancel = false;
        return was;
    }
    int HandleResumeRequest(int*) override { return 0; }
    void ShowDisplayBusyNotice(int) override {}
    void ShowMessage(const CString& text) override { messages.push_back(text); }
    DWORD ClockMs() override { return clock; }
    // Runs at every dispatch of waiting messages (a click arrives there).
    std::function<void()> onDispatch;
    void DispatchMessages() override
    {
        if (onDispatch)
            onDispatch();
    }
    // A wait of 0 still advances the clock by 1, so a loop that polls until a deadline comes to
    // its end.
    void WaitForMessage(DWORD milliseconds) override { clock += milliseconds == 0 ? 1 : milliseconds; }

    bool OpenTransferDialog(OwnerWindow& owner) override
    {
        ++dialogsOpened;
        owner = nullptr;
        return true;
    }
    void SetTransferMessage(UINT) override {}
    void SetTransferProgress(int done, int total) override { progress.emplace_back(done, total); }
    void CloseTransferDialog() override { ++dialogsClosed; }
    // Records the id in the form that SetUp gives the resource strings (30050 becomes "S30050"),
    // so a message shown by id and one shown as loaded text compare alike.
    void ShowMessageId(UINT id) override { messages.push_back(L"S" + std::to_wstring(id)); }
    // Creates the file, empty, as well as naming it, so FilesLeft counts it unless the command
    // removes it. The serial is static and goes on across hosts, so no name repeats within a run.
    // An empty name stands for failure.
    CString CreateTempFileName() override
    {
        if (tempNameFails)
            return CString();
        static int serial = 0;
        const fs::path path = workFolder / ("ZDR" + std::to_string(++serial) + ".tmp");
        std::ofstream(path).close();
        return CString(path.wstring());
    }
    // Stores the code that ModelCode returns from then on, so what the command learns about the
    // display reaches the link.
    void SetDisplayModel(BYTE code, BYTE modelFamily) override
    {
        model = code;
        family = modelFamily;
    }
};

// Stands in for the parser: it keeps the bytes of the uploaded file and returns whatever `result`
// the test chose. The bytes are copied during the call because the temporary file is expected to
// be gone once the command returns.
class CFakeSystemData : public ISystemData {
public:
    int result = 0;
    std::vector<BYTE> parsed;
    std::map<BYTE, SamplingSettingInfo> settings;

    int ReadSystemFile(const CString& path) override
    {
        std::ifstream in(fs::path(path.c_str()), std::ios::binary);
        parsed.assign(std::istreambuf_iterator<char>(in), {});
        return result;
    }
    bool FindSamplingSetting(BYTE number, SamplingSettingInfo& setting) const override
    {
        auto it = settings.find(number);
        if (it == settings.end())
            return false;
        setting = it->second;
        return true;
    }
};

// The step of 7 is odd, so values repeat only after 256 bytes: byte 0 is 3 and byte 100 is 191.
// Blocks of 100 that were swapped, lost or doubled would therefore show in a comparison.
std::vector<BYTE> SystemFileBytes(size_t size)
{
    std::vector<BYTE> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>(i * 7 + 3);
    return bytes;
}

class ReadCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each string resolves to its own id, so a test can tell which message was chosen without
        // depending on its wording.
        for (UINT id : {30000u, 30001u, 30002u, 30003u, 30010u, 30013u, 30014u, 30015u, 30048u, 30049u, 30050u,
                        30051u, 30052u, 30053u, 30054u, 30055u, 30056u, 30057u, 40000u})
            SetHostResourceString(id, L"S" + std::to_wstring(id));
        SetHostResourceString(30058, L"S30058:%d");
        // Process id and test name keep runs in parallel out of each other's folder, which matters
        // because FilesLeft counts everything in it.
        host.workFolder = fs::temp_directory_path() / ("zd_read_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(host.workFolder);
        fs::create_directories(host.workFolder);

        image = DisplayImage();
        // 250 bytes in blocks of 100 take three upload frames, the last one with 50 bytes.
        image.systemFile = SystemFileBytes(250);
        image.blockSize = 100;
        image.modelCode = 0x10;
        // Setting 0 has two one-word channels and its buffer at 1000. The header takes 8 words, so
        // the three records fill 1008 to 1013 with 100 to 105; record 2 of channel 0 is 104.
        system.settings[0] = SamplingSettingInfo{1, 2, 0x20, 1000};
        PutSamplingHeader(1000, "trendset", 0, 3, 1);
        for (WORD i = 0; i < 6; ++i)
            image.wordMemory[1008 + i] = static_cast<WORD>(100 + i);
    }
    // The link is unbound before the display goes, as it was given plain pointers to both display
    // and host. After a looping test this runs once more, with no display and a fresh host whose
    // workFolder is empty.
    void TearDown() override
    {
        BindDisplayLink(nullptr, nullptr);
        display.reset();
        ClearHostResourceStrings();
        fs::remove_all(host.workFolder);
    }

    size_t FilesLeft() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(host.workFolder), fs::directory_iterator()));
    }

    // The sampling-buffer header at `address`.
    void PutSamplingHeader(unsigned address, const char* magic, WORD setting, WORD count, WORD newest)
    {
        // Packs two characters into each word, the first in the high byte: "tr" becomes 0x7472.
        // `magic` must hold at least 8 characters. The swapped form "rtnesdte" is "trendset" with
        // the bytes of each word exchanged.
        for (unsigned i = 0; i < 4; ++i)
            image.wordMemory[address + i] =
                static_cast<WORD>((static_cast<BYTE>(magic[2 * i]) << 8) | static_cast<BYTE>(magic[2 * i + 1]));
        image.wordMemory[address + 4] = setting;
        image.wordMemory[address + 5] = 0;
        image.wordMemory[address + 6] = count;
        image.wordMemory[address + 7] = newest;
    }

    // The display, holding `image` as it stands, behind the link.
    CInProcessDisplay& Connect()
    {
        // Assigning destroys any earlier display, so the link has to be bound again each time.
        // Frame and text counts start afresh with the new display.
        display = std::make_unique<CInProcessDisplay>(image);
        BindDisplayLink(display.get(), &host);
        return *display;
    }
    // Needs Connect first, since the fault goes into the running display. A failed ASSERT here
    // leaves only this helper, not the calling test.
    void AddFault(const std::string& text)
    {
        const auto fault = ParseFault(text);
        ASSERT_TRUE(fault) << text;
        display->Display().Faults().Add(*fault);
    }
    int FramesOf(BYTE command) const { return static_cast<int>(display->Display().Responder().CommandCount(command)); }
    int TextCommands() const { return static_cast<int>(display->texts.size()); }
    // The word reads as "text ADDRESS COUNT".
    std::vector<std::string> WordReads() const
    {
        std::vector<std::string> reads;
        // The address is five digits from position 6 and the count four digits from position 11;
        // converting them to numbers drops leading zeros, so "02000" and "0008" read as "text 2000
        // 8".
        for (const std::string& text : display->texts)
            reads.push_back("text " + std::to_string(std::stol(text.substr(6, 5))) + " " +
                            std::to_string(std::stoi(text.substr(11, 4))));
        return reads;
    }

    DisplayImage image;
    std::unique_ptr<CInProcessDisplay> display;
    CTestHost host;
    CFakeSystemData system;
};

// Compares whole frames byte for byte. The two bytes after 0x7E 0x01 give the number of bytes that
// follow them, without the check byte: 6 in the first case, 9 in each extended one.
TEST_F(ReadCommandTest, UploadRequestsOfBothCommandSets)
{
    struct Case {
        bool extended;
        BYTE fileType;
        WORD fileNumber;
        BYTE sub;
        WORD block;
        std::vector<BYTE> expected;
    } cases[] = {
        // the system file, as the read command asks for it
        {false, 4, 0, 0, 1, {0x7E, 0x01, 0x00, 0x06, 0x01, 0x00, 0x01, 0x04, 0x00, 0x01}},
        {true, 4, 0, 0, 0x0102, {0x7E, 0x01, 0x00, 0x09, 0x82, 0x01, 0x02, 0x02, 0x04, 0x00, 0x00, 0x00, 0x00}},
        // other file types of the same request
        {false, 0, 0x1234, 9, 1, {0x7E, 0x01, 0x00, 0x09, 0x01, 0x00, 0x01, 0x00, 0x12, 0x34, 0x09, 0x00, 0x01}},
        {false, 2, 0x0005, 9, 3, {0x7E, 0x01, 0x00, 0x08, 0x01, 0x00, 0x03, 0x02, 0x00, 0x05, 0x00, 0x01}},
        {true, 0, 0xEE01, 0, 1, {0x7E, 0x01, 0x00, 0x09, 0x82, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0xEE, 0x01}},
        {true, 0x21, 0x0A0B, 7, 1, {0x7E, 0x01, 0x00, 0x09, 0x82, 0x00, 0x01, 0x02, 0x21, 0x00, 0x0A, 0x0B, 0x07}},
    };
    for (const auto& c : cases) {
        BYTE out[32];
        const int n = BuildUploadRequest(out, sizeof(out), c.extended, c.fileType, c.fileNumber, c.sub, c.block);
        std::vector<BYTE> expected = c.expected;
        // The tables leave out the check byte, which is the XOR of all bytes before it, 0x7E
        // included; for the first case it is 0x7C.
        BYTE x = 0;
        for (BYTE b : expected)
            x ^= b;
        expected.push_back(x);
        EXPECT_EQ(expected, std::vector<BYTE>(out, out + n)) << "type " << int(c.fileType) << " extended " << c.extended;
    }
}

// Each model kind: its header size, magic and command set; the upload
// yields the display's file exactly and the buffer lands in ring order.
TEST_F(ReadCommandTest, ReadsTheChosenSettingForEachModelKind)
{
    struct Case {
        BYTE model;
        const char* magic;
        BYTE uploadCommand;
        BYTE family;
    } cases[] = {
        {0x10, "trendset", 0x01, 0},     // series 1
        {0x09, "trendset", 0x01, 0},     // neither series 1 nor long records: 2-byte upload header
        {0x6B, "rtnesdte", 0x01, 0},     // swapped text bytes
        {0x31, "rtnesdte", 0x82, 0x31},  // extended command set
        {0x49, "rtnesdte", 0x82, 0x49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model 0x" << std::hex << int(c.model));
        // This loop keeps one fixture and host for all models, so the image, the settings and the
        // host's records are reset by hand; otherwise one model's results would count for the
        // next.
        image = DisplayImage();
        image.modelCode = c.model;
        image.systemFile = SystemFileBytes(250);
        image.blockSize = 100;
        // Two channels of two-word values (4-word records), 65 records,
        // newest 10: pieces of 120, 120 and 20 words.
        system.settings.clear();
        system.settings[3] = SamplingSettingInfo{0x80, 2, 0x20, 2000};
        PutSamplingHeader(2000, c.magic, 3, 65, 10);
        for (unsigned r = 0; r < 65; ++r) {
            for (unsigned ch = 0; ch < 2; ++ch) {
                // The lower word comes first. Record 10 of channel 0 holds 0x100A and then 1, and
                // as BCD the digit A carries, which gives the 11010 expected below; channel 1
                // gives 21010.
                image.wordMemory[2008 + r * 4 + ch * 2] = static_cast<WORD>(0x1000 + r);
                image.wordMemory[2008 + r * 4 + ch * 2 + 1] = static_cast<WORD>(ch + 1);
            }
        }
        host.messages.clear();
        host.progress.clear();
        host.family = 0xFF;
        const int closedBefore = host.dialogsClosed;
        Connect();

        auto data = RunReadCommand(host, system, 3);
        ASSERT_TRUE(data);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(c.family, host.family);
        EXPECT_EQ(image.systemFile, system.parsed);
        EXPECT_EQ(3, FramesOf(c.uploadCommand));
        // Progress is expected from the second of the three blocks on; the first is not reported.
        EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 3}, {3, 3}}), host.progress);
        EXPECT_EQ(1, FramesOf(0x20));
        EXPECT_EQ(1, display->closes);
        EXPECT_EQ(closedBefore + 1, host.dialogsClosed);
        EXPECT_EQ(0u, FilesLeft());
        EXPECT_EQ((std::vector<std::string>{"text 2000 8", "text 2008 120", "text 2128 120", "text 2248 20"}),
                  WordReads());
        ASSERT_EQ(65, data->RecordCount());
        EXPECT_EQ(10, data->newestIndex);
        // Row 0 is the oldest record, the one after the newest in the ring: 10 + 1 = 11.
        EXPECT_EQ(11, data->RecordAtRow(0));
        EXPECT_EQ(L"11010", std::wstring(data->ValueText(0, 10)));
        EXPECT_EQ(L"21010", std::wstring(data->ValueText(1, 10)));
    }
}

// 60 bytes fit into one block of 100, so there is no second block to report progress for.
TEST_F(ReadCommandTest, AOneBlockFileShowsNoProgress)
{
    image.systemFile = SystemFileBytes(60);
    Connect();
    auto data = RunReadCommand(host, system, 0);
    ASSERT_TRUE(data);
    EXPECT_EQ(image.systemFile, system.parsed);
    EXPECT_TRUE(host.progress.empty());
    EXPECT_EQ(3, data->RecordCount());
    EXPECT_EQ(L"104", std::wstring(data->ValueText(0, 2)));
}

enum class Fault {
    RegisterFails, InfoTimeout, UnsupportedModel, NoTempName, BeginAccessFails, UploadStatus23,
    UploadTimeout, ParseTooNew, ParseBad, ParseShown, CancelBeforeUpload, SettingMissing, BadMagic, SwappedMagicOnPlainModel,
    ForeignSetting, NoChannels, RecordTooLong, NewestOutside, BufferBeyondAddresses, TextCheckFails, TextTimeout,
};

// One row of the table below: a fault and all that may be seen of it from outside. A recordReads
// of -1 leaves the number of text commands unchecked.
struct FailureCase {
    Fault fault;
    const wchar_t* message;  // the one message, or null for none
    bool endSent;
    bool linkClosed;
    int recordReads;  // text commands after the header
};

// Every failure: exactly one message (or none), the session ended or not,
// the connection and the dialog closed, no temporary file left, and no
// samples handed back.
TEST_F(ReadCommandTest, EachFailureIsShownOnceAndUnwound)
{
    // A time-out on the information or upload frame expects no end-of-session frame, while one on
    // a text command still does. Only a failed registration leaves no connection to close.
    const FailureCase cases[] = {
        {Fault::RegisterFails, L"LIB-7", false, false, -1},
        {Fault::InfoTimeout, L"S30050", false, true, -1},
        {Fault::UnsupportedModel, L"S30014", true, true, -1},
        {Fault::NoTempName, L"S30010", true, true, -1},
        {Fault::BeginAccessFails, L"LIB-9", true, true, -1},
        {Fault::UploadStatus23, L"S30054", true, true, -1},
        {Fault::UploadTimeout, L"S30050", false, true, -1},
        {Fault::ParseTooNew, L"S30056", true, true, -1},
        {Fault::ParseBad, L"S30057", true, true, -1},
        // The parse named the PLC information file itself: nothing more.
        {Fault::ParseShown, nullptr, true, true, -1},
        {Fault::CancelBeforeUpload, nullptr, true, true, -1},
        {Fault::SettingMissing, L"S30013", true, true, -1},
        {Fault::BadMagic, L"S30050", true, true, 0},
        {Fault::SwappedMagicOnPlainModel, L"S30050", true, true, 0},
        {Fault::ForeignSetting, L"S30050", true, true, 0},
        {Fault::NoChannels, L"S30050", true, true, 0},
        {Fault::RecordTooLong, L"S30050", true, true, 0},
        {Fault::NewestOutside, L"S30050", true, true, 0},
        {Fault::BufferBeyondAddresses, L"S30050", true, true, 0},
        {Fault::TextCheckFails, L"S30050", true, true, 1},
        {Fault::TextTimeout, L"S30050", true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(c.fault));
        // The framework has already run SetUp once; running it again gives every case a clean
        // folder and image, and the matching TearDown is at the end of the loop.
        SetUp();
        // What the display holds is set before it starts; its faults and
        // library codes after.
        switch (c.fault) {
        case Fault::UnsupportedModel: image.modelCode = 0x05; break;
        case Fault::NoTempName: host.tempNameFails = true; break;
        case Fault::ParseTooNew: system.result = -2; break;
        case Fault::ParseBad: system.result = -1; break;
        case Fault::ParseShown: system.result = SYSTEM_FILE_FAILURE_SHOWN; break;
        case Fault::CancelBeforeUpload: host.cancel = true; break;
        case Fault::SettingMissing: system.settings.clear(); break;
        case Fault::BadMagic: PutSamplingHeader(1000, "trendsex", 0, 3, 1); break;
        case Fault::SwappedMagicOnPlainModel: PutSamplingHeader(1000, "rtnesdte", 0, 3, 1); break;
        case Fault::ForeignSetting: PutSamplingHeader(1000, "trendset", 1, 3, 1); break;
        case Fault::NoChannels: system.settings[0].channelCount = 0; break;
        // 62 two-word channels make a record of 124 words, more than the 120 words of the longest
        // read in the model test.
        case Fault::RecordTooLong: system.settings[0] = SamplingSettingInfo{0x80, 62, 0x20, 1000}; break;
        // Three records have the indexes 0 to 2, so a newest index of 3 lies just outside.
        case Fault::NewestOutside: PutSamplingHeader(1000, "trendset", 0, 3, 3); break;
        // The header still fits at 99990 to 99997, but the six data words would run from 99998 to
        // 100003, beyond what a five-digit address can express.
        case Fault::BufferBeyondAddresses:
            system.settings[0].bufferAddress = 99990;
            PutSamplingHeader(99990, "trendset", 0, 3, 1);
            break;
        default: break;
        }
        Connect();
        switch (c.fault) {
        case Fault::RegisterFails: display->registerResult = -7; display->errorText = "LIB-7"; break;
        case Fault::InfoTimeout: AddFault("no-answer,command=0x12"); break;
        case Fault::BeginAccessFails:
            display->beginAccessFailAt = 1;
            display->beginAccessResult = -9;
            display->errorText = "LIB-9";
            break;
        case Fault::UploadStatus23: AddFault("status=23,after=1,command=0x01"); break;
        case Fault::UploadTimeout: AddFault("no-answer,after=2,command=0x01"); break;
        case Fault::TextCheckFails: AddFault("bad-check,after=1,command=text"); break;
        case Fault::TextTimeout: AddFault("no-answer,after=1,command=text"); break;
        default: break;
        }

        auto data = RunReadCommand(host, system, 0);
        EXPECT_FALSE(data);
        const std::vector<std::wstring> expected =
            c.message ? std::vector<std::wstring>{c.message} : std::vector<std::wstring>{};
        EXPECT_EQ(expected, host.messages);
        EXPECT_EQ(c.endSent ? 1 : 0, FramesOf(0x20));
        EXPECT_EQ(c.linkClosed ? 1 : 0, display->closes);
        EXPECT_EQ(1, host.dialogsOpened);
        EXPECT_EQ(1, host.dialogsClosed);
        EXPECT_EQ(0u, FilesLeft());
        // One text command reads the header. Faults found in it allow no further one; the two text
        // faults let it pass and strike the first record read, so two are expected and no retry.
        if (c.recordReads >= 0) {
            EXPECT_EQ(1 + c.recordReads, TextCommands());
        }
        // Must come before the host is replaced: it needs workFolder to delete the folder, and a
        // new host has none.
        TearDown();
        host = CTestHost();
        system = CFakeSystemData();
    }
}

// A Cancel clicked during the upload or the buffer read is seen before the
// next exchange: the read ends as a cancelled step (no message, the session
// ended, the connection and the dialog closed) without reading on.
TEST_F(ReadCommandTest, CancelDuringTheTransferEndsItBeforeTheNextExchange)
{
    // The field that doesn't apply is -1, which no count ever equals, so each case clicks at one
    // point only.
    struct {
        const char* name;
        int uploadFrames;  // click once this many upload frames were answered
        int texts;         // or this many text commands
    } cases[] = {
        {"during the upload", 1, -1},
        {"during the buffer read", -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Many records, so the buffer read takes several text commands.
        PutSamplingHeader(1000, "trendset", 0, 400, 1);
        // 400 records of two words make 800 words, seven reads of at most 120. Cancelling after
        // two text commands, the header and the first piece, thus leaves plenty unread.
        for (WORD i = 0; i < 800; ++i)
            image.wordMemory[1008u + i] = i;
        Connect();
        // Simulates the click from inside the message dispatch, once the chosen count is reached.
        // The counts checked below must then still be the same, which shows that no further
        // exchange was begun.
        host.onDispatch = [&] {
            if (FramesOf(0x01) == c.uploadFrames || TextCommands() == c.texts)
                host.cancel = true;
        };
        EXPECT_FALSE(RunReadCommand(host, system, 0));
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(1, FramesOf(0x20));
        EXPECT_EQ(1, display->closes);
        EXPECT_EQ(1, host.dialogsClosed);
        EXPECT_EQ(0u, FilesLeft());
        if (c.uploadFrames >= 0) {
            EXPECT_EQ(c.uploadFrames, FramesOf(0x01));
            EXPECT_EQ(0, TextCommands());
        } else {
            EXPECT_EQ(c.texts, TextCommands());
        }
        TearDown();
        // Also drops onDispatch, which refers to this pass's case.
        host = CTestHost();
        system = CFakeSystemData();
    }
}

// By the time the 0x20 frame is refused the samples are complete, so the error is shown but the
// data is still returned, unlike a failure at an earlier step.
TEST_F(ReadCommandTest, AFailingEndOfSessionStillHandsBackTheSamples)
{
    Connect();
    AddFault("status=23,command=0x20");
    auto data = RunReadCommand(host, system, 0);
    ASSERT_TRUE(data);
    EXPECT_EQ(3, data->RecordCount());
    EXPECT_EQ(std::vector<std::wstring>{L"S30054"}, host.messages);
    EXPECT_EQ(1, host.dialogsClosed);
}

// With no records the newest index means nothing: 7 is accepted here, although 3 of 3 records is
// refused in the failure test.
TEST_F(ReadCommandTest, AnEmptyBufferReadsOnlyItsHeader)
{
    PutSamplingHeader(1000, "trendset", 0, 0, 7);
    Connect();
    auto data = RunReadCommand(host, system, 0);
    ASSERT_TRUE(data);
    EXPECT_EQ(0, data->RecordCount());
    EXPECT_EQ(1, TextCommands());
}

}  // namespace
