#include "trendsetup/read_command.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "shell/display_link.h"
#include "core/display_model.h"
#include "shell/display_session.h"
#include "shell/frame_protocol.h"
#include "shell/text_command.h"
#include "platform/byte_writer.h"
#include "platform/file_io.h"
#include "trendsetup/resource.h"

// The system-file read shows these messages by number from this program's
// language library.
static_assert(IDS_ERR_PLC_FILE_UNREADABLE == IDS_PLC_FILE_UNREADABLE && IDS_ERR_NO_PLC_FILE == IDS_NO_PLC_FILE
              && IDS_ERR_UNKNOWN_DEVICE == IDS_UNKNOWN_DEVICE_CODE);

namespace {

constexpr BYTE CMD_UPLOAD = 0x01;
constexpr BYTE CMD_UPLOAD_EXTENDED = 0x82;
constexpr int UPLOAD_REQUEST_SIZE = 32;

// The detail that the error display turns into "version too new" and
// "file unreadable".
constexpr int STATUS_SYSTEM_FILE_TOO_NEW = 48;
constexpr int STATUS_SYSTEM_FILE_BAD = 64;

// Long transfers hand the window its messages before every exchange, so it
// repaints, follows the steps and sees Cancel within one exchange; non-zero
// when the user cancelled.
int PumpBeforeExchange()
{
    return WaitPumpingMessages(0);
}

// The 2- or 4-byte head of the first upload answer that is not file data.
int UploadHeaderSize(BYTE modelCode)
{
    return IsSeries1Model(modelCode) || UsesLongDeviceRecords(modelCode) ? 4 : 2;
}

// The first four words, high byte first, spell the magic text.
bool MagicMatches(const short* words, BYTE modelCode)
{
    const char* expected = UsesSwappedTextBytes(modelCode) ? "rtnesdte" : "trendset";
    std::uint8_t text[8];
    CByteWriter out(text, sizeof text);
    for (int i = 0; i < 4; ++i)
        out.U16BE(static_cast<std::uint16_t>(words[i]));
    return std::memcmp(text, expected, sizeof text) == 0;
}

}  // namespace

BYTE ModelFamilyOf(BYTE modelCode)
{
    if (IsModel31Or32(modelCode))
        return 0x31;
    if (IsModel39Or3A(modelCode))
        return 0x39;
    if (IsModel49(modelCode))
        return 0x49;
    // Not the family of the last display read: the system-file reader picks
    // PLC information files by the family, and a family left over from an
    // earlier display would pick that display's files for this one.
    return 0;
}

int BuildUploadRequest(BYTE* out, int capacity, bool extended, BYTE fileType, WORD fileNumber,
                       BYTE subNumber, WORD block)
{
    BYTE parameters[8];
    int n = 0;
    if (extended) {
        parameters[n++] = fileType == 0 && (fileNumber == 0xEE00 || fileNumber == 0xEE01) ? 1 : 2;
        parameters[n++] = fileType;
        if (fileType == 0) {
            parameters[n++] = 0;
            parameters[n++] = 0;
            parameters[n++] = static_cast<BYTE>(fileNumber >> 8);
            parameters[n++] = static_cast<BYTE>(fileNumber);
        } else if (fileType == 0x20 || fileType == 0x21 || fileType == 0x40 || fileType == 6) {
            parameters[n++] = 0;
            parameters[n++] = static_cast<BYTE>(fileNumber >> 8);
            parameters[n++] = static_cast<BYTE>(fileNumber);
            parameters[n++] = subNumber;
        } else {
            for (int i = 0; i < 4; ++i)
                parameters[n++] = 0;
        }
    } else {
        parameters[n++] = fileType;
        if (fileType == 0 || fileType == 2 || fileType == 3) {
            parameters[n++] = static_cast<BYTE>(fileNumber >> 8);
            parameters[n++] = static_cast<BYTE>(fileNumber);
        }
        if (fileType == 0)
            parameters[n++] = subNumber;
        parameters[n++] = 0x00;
        parameters[n++] = 0x01;
    }
    return BuildFrame(out, capacity, extended ? CMD_UPLOAD_EXTENDED : CMD_UPLOAD, block, parameters, n);
}

int UploadDisplayFile(IReadCommandHost& host, const CString& path, BYTE fileType, WORD fileNumber,
                      BYTE subNumber, bool showProgress)
{
    FilePtr file = path.IsEmpty() ? nullptr : OpenForWrite(path);
    if (!file) {
        host.ShowMessageId(IDS_ERR_TEMP_FILE);
        return -2;
    }
    CommContext& context = LinkContext();
    int code = LinkLibrary().BeginAccess(&context);
    if (code != 0) {
        CloseFile(file);
        RemoveFile(path);
        ShowCommError(LINK_LIBRARY_ERROR, code);
        return LINK_LIBRARY_ERROR;
    }
    auto fail = [&](int result, int detail) {
        CloseFile(file);
        RemoveFile(path);
        ShowCommError(result, detail);
        LinkLibrary().EndAccess(&context);
        return result;
    };

    const BYTE model = LinkHost().ModelCode();
    const bool extended = UsesExtendedCommandSet(model) != 0;
    const int headerSize = UploadHeaderSize(model);
    std::vector<BYTE> answer(UPLOAD_ANSWER_SIZE);
    BYTE request[UPLOAD_REQUEST_SIZE];
    int block = 1;
    bool first = true;
    int total = 0;
    bool written = false;
    for (;;) {
        if (showProgress && total != 0)
            host.SetTransferProgress(total - block + 2, total);
        const int length = BuildUploadRequest(request, sizeof(request), extended, fileType, fileNumber,
                                              subNumber, static_cast<WORD>(block));
        short answerLength = UPLOAD_ANSWER_SIZE;
        int status = 0;
        if (PumpBeforeExchange() != 0)
            return fail(LINK_CANCELLED, 0);
        const int result = ExchangeFrameWithRetries(request, length, answer.data(), &answerLength,
                                                    extended ? CMD_UPLOAD_EXTENDED : CMD_UPLOAD,
                                                    first ? 0 : block - 1, &status);
        if (result != 0)
            return fail(result, status);  // a cancel shows nothing
        const int next = FrameAnswerBlock(answer.data());
        block = next;
        first = false;

        const BYTE* data = answer.data() + FRAME_ANSWER_DATA;
        int dataLength = FrameAnswerDataLength(answer.data());
        if (!written) {
            const int skip = dataLength < headerSize ? dataLength : headerSize;
            data += skip;
            dataLength -= skip;
        }
        if (dataLength > 0) {
            if (std::fwrite(data, 1, dataLength, file.get()) != static_cast<size_t>(dataLength))
                return fail(LINK_SHORT_WRITE, 0);
            written = true;
        }
        if (next <= 1) {
            if (!CloseFile(file))
                return fail(LINK_SHORT_WRITE, 0);
            LinkLibrary().EndAccess(&context);
            return 0;
        }
        if (total == 0)
            total = next;
    }
}

int ReadSystemDataFromDisplay(IReadCommandHost& host, ISystemData& systemData, int* detail,
                              bool* messageShown)
{
    *messageShown = false;
    LinkHost().DispatchMessages();
    if (LinkHost().TakeCancel()) {
        *detail = 0;
        return LINK_CANCELLED;
    }
    const CString path = host.CreateTempFileName();
    int result = UploadDisplayFile(host, path, SYSTEM_FILE_TYPE, 0, 0, true);
    if (result != 0) {
        // The upload removes its file except when it could not open it; the
        // temporary name was created empty all the same.
        if (!path.IsEmpty() && FileExists(path))
            RemoveFile(path);
        *messageShown = result != LINK_CANCELLED;
        *detail = 0;
        return result;
    }
    result = systemData.ReadSystemFile(path);
    RemoveFile(path);
    if (result != 0) {
        // A PLC information file or a device code the read could not place
        // has been named already; the display's file is not at fault.
        *messageShown = result == SYSTEM_FILE_FAILURE_SHOWN;
        *detail = result == -2 ? STATUS_SYSTEM_FILE_TOO_NEW : STATUS_SYSTEM_FILE_BAD;
        return LINK_DISPLAY_STATUS;
    }
    *detail = 0;
    return 0;
}

int ReadSamplingBuffer(BYTE modelCode, BYTE settingNumber, const SamplingSettingInfo& setting,
                       CSamplingData& data)
{
    if (setting.bufferAddress < 0 || setting.bufferAddress + SAMPLING_HEADER_WORDS - 1 > SAMPLING_MAX_ADDRESS)
        return SAMPLING_WRONG_BUFFER;
    short header[SAMPLING_HEADER_WORDS];
    if (PumpBeforeExchange() != 0)
        return LINK_CANCELLED;
    int result = ReadWordsByTextCommand(setting.deviceCode, static_cast<int>(setting.bufferAddress),
                                        SAMPLING_HEADER_WORDS, header);
    if (result != 0)
        return result;
    if (!MagicMatches(header, modelCode) || static_cast<WORD>(header[4]) != settingNumber)
        return SAMPLING_WRONG_BUFFER;

    const long recordCount = static_cast<WORD>(header[6]);
    const WORD newest = static_cast<WORD>(header[7]);
    const long recordWords = data.RecordWords();
    // Refused here rather than half read: a record that no piece can hold,
    // a ring whose newest record lies outside it, or records beyond the
    // addresses a text command can name.
    if (recordWords == 0 || recordWords > SAMPLING_PIECE_WORDS)
        return SAMPLING_WRONG_BUFFER;
    if (recordCount > 0 && newest >= recordCount)
        return SAMPLING_WRONG_BUFFER;
    long total = recordWords * recordCount;
    long address = setting.bufferAddress + SAMPLING_HEADER_WORDS;
    if (total > 0 && address + total - 1 > SAMPLING_MAX_ADDRESS)
        return SAMPLING_WRONG_BUFFER;
    data.newestIndex = newest;

    const long chunk = (SAMPLING_PIECE_WORDS / recordWords) * recordWords;
    short piece[SAMPLING_PIECE_WORDS];
    while (total > 0) {
        const long n = total < chunk ? total : chunk;
        if (PumpBeforeExchange() != 0)
            return LINK_CANCELLED;
        result = ReadWordsByTextCommand(setting.deviceCode, static_cast<int>(address), static_cast<WORD>(n), piece);
        if (result != 0)
            return result;
        for (long r = 0; r < n / recordWords; ++r)
            data.AppendRecord(reinterpret_cast<const WORD*>(piece) + r * recordWords);
        address += n;
        total -= n;
    }
    return 0;
}

std::unique_ptr<CSamplingData> RunReadCommand(IReadCommandHost& host, ISystemData& systemData,
                                              BYTE settingNumber)
{
    OwnerWindow owner = nullptr;
    if (!host.OpenTransferDialog(owner))
        return nullptr;
    host.SetTransferMessage(IDS_MSG_CONNECTING);

    int detail = 0;
    int result = OpenDisplayLink(owner, &detail);
    if (result != 0) {
        ShowCommError(result, detail);
        host.CloseTransferDialog();
        return nullptr;
    }
    // Every later road ends the session (unless the display stopped
    // answering), closes the connection and closes the dialog.
    auto finish = [&](bool endSession) {
        int ignored = 0;
        if (endSession)
            EndDisplaySession(&ignored);
        CloseDisplayLink(&ignored);
        host.CloseTransferDialog();
    };

    host.SetTransferMessage(IDS_MSG_READING_INFO);
    DisplayInfo info{};
    result = ReadDisplayInfo(&info, &detail);
    if (result != 0) {
        ShowCommError(result, detail);
        int ignored = 0;
        CloseDisplayLink(&ignored);
        host.CloseTransferDialog();
        return nullptr;
    }
    if (IsUnsupportedModel(info.modelCode)) {
        host.ShowMessageId(IDS_ERR_MODEL);
        finish(true);
        return nullptr;
    }
    // The application object keeps both for the rest of the command and
    // after it: the link chooses its command set by the code, the
    // system-file reader its PLC files by the family.
    LinkHost().SetDisplayModel(info.modelCode, ModelFamilyOf(info.modelCode));

    host.SetTransferMessage(IDS_MSG_READING_SYSTEM);
    bool shown = false;
    result = ReadSystemDataFromDisplay(host, systemData, &detail, &shown);
    if (result != 0) {
        if (!shown)
            ShowCommError(result, detail);
        finish(result != LINK_NO_ANSWER);
        return nullptr;
    }

    SamplingSettingInfo setting;
    if (!systemData.FindSamplingSetting(settingNumber, setting)) {
        host.ShowMessageId(IDS_ERR_NO_SETTING);
        finish(true);
        return nullptr;
    }

    std::unique_ptr<CSamplingData> data;
    host.SetTransferMessage(IDS_MSG_READING_SAMPLES);
    try {
        data = std::make_unique<CSamplingData>(setting.dataType, setting.channelCount);
        result = ReadSamplingBuffer(info.modelCode, settingNumber, setting, *data);
    } catch (const std::bad_alloc&) {
        data.reset();
        result = LINK_NO_MEMORY;
    }
    if (result != 0) {
        ShowCommError(result, 0);
        finish(result != LINK_NO_ANSWER);
        return nullptr;
    }

    result = EndDisplaySession(&detail);
    if (result != 0)
        ShowCommError(result, detail);
    int ignored = 0;
    CloseDisplayLink(&ignored);
    host.CloseTransferDialog();
    return data;
}
