// The read command of the sampling reader: connect, check the model, upload
// and parse the display's system file, read the chosen setting's sampling
// buffer by text commands, end the session and close. Kept apart from the
// main dialog so that every road through it can be driven without windows.
#pragma once

#include <memory>

#include "platform/cstring.h"
#include "plcinfo/sysfile/system_data.h"
#include "shell/comm_error.h"
#include "shell/comm_library.h"
#include "trendsetup/sampling_data.h"

// The most words one text command of the reader moves.
constexpr int SAMPLING_PIECE_WORDS = 123;
// Words of the buffer header before the first record.
constexpr int SAMPLING_HEADER_WORDS = 8;
// The highest word address the text command's five-digit field holds.
constexpr long SAMPLING_MAX_ADDRESS = 99999;

// Size of the answer buffer of one upload block.
constexpr int UPLOAD_ANSWER_SIZE = 16384;
// The display's system file as the upload names it.
constexpr BYTE SYSTEM_FILE_TYPE = 4;

// What the read command takes from a sampling setting of the system data.
struct SamplingSettingInfo {
    BYTE dataType = 1;
    BYTE channelCount = 1;
    BYTE deviceCode = 0;
    long bufferAddress = 0;
};

// The display's system data as the read command uses it.
class ISystemData {
public:
    virtual ~ISystemData() = default;
    // Parses the uploaded file: 0; -2 for a format version newer than this
    // program reads; SYSTEM_FILE_FAILURE_SHOWN for a failure the parse has
    // shown itself (a PLC information file, an unknown device code); any
    // other negative code for a file it cannot read.
    virtual int ReadSystemFile(const CString& path) = 0;
    virtual bool FindSamplingSetting(BYTE number, SamplingSettingInfo& setting) const = 0;
};

// The main dialog and the application object as the read command uses them.
class IReadCommandHost {
public:
    virtual ~IReadCommandHost() = default;
    // Shows the transfer dialog with Cancel and caption string 30000; its
    // window owns the connection. False when it cannot be opened (another
    // transfer is running): nothing is done then.
    virtual bool OpenTransferDialog(OwnerWindow& owner) = 0;
    virtual void SetTransferMessage(UINT stringId) = 0;
    virtual void SetTransferProgress(int done, int total) = 0;
    virtual void CloseTransferDialog() = 0;
    // A message box of a string with OK and no icon.
    virtual void ShowMessageId(UINT stringId) = 0;
    // A new empty file of the work folder, or an empty name.
    virtual CString CreateTempFileName() = 0;
};

// 0x31, 0x39 or 0x49 for the model families whose files differ; 0 for
// every other model. The read command hands it to the application object
// with the model code (ILinkHost::SetDisplayModel).
BYTE ModelFamilyOf(BYTE modelCode);

// The upload request for one block into out[capacity]: command 0x82 when
// extended, else 0x01. Returns its length, or 0 when it does not fit.
int BuildUploadRequest(BYTE* out, int capacity, bool extended, BYTE fileType, WORD fileNumber,
                       BYTE subNumber, WORD block);

// Uploads a display file block by block into `path`. Shows its own message
// for every failure but a cancel. 0, -2, -4, -400 or an exchange result.
int UploadDisplayFile(IReadCommandHost& host, const CString& path, BYTE fileType, WORD fileNumber,
                      BYTE subNumber, bool showProgress);

// Uploads the system file into a temporary file, parses it and removes the
// file. 0, -900, -200 (detail 48: version too new, 64: unreadable) or an
// upload result; messageShown tells whether the upload or the parse showed
// the failure.
int ReadSystemDataFromDisplay(IReadCommandHost& host, ISystemData& systemData, int* detail,
                              bool* messageShown);

// Reads the buffer header and every record of a setting's buffer into
// `data`: 0, SAMPLING_WRONG_BUFFER, 1 (a reply failed its check) or a
// library code. A header the records cannot be read by is refused before
// any record is read.
int ReadSamplingBuffer(BYTE modelCode, BYTE settingNumber, const SamplingSettingInfo& setting,
                       CSamplingData& data);

// The whole command, run by the main dialog's Read button
// (CTrendSetupDlg::OnRead). Every failure is shown once; the transfer dialog
// is closed on every road. Returns the new samples, or null when the read
// failed (the caller keeps what it had).
std::unique_ptr<CSamplingData> RunReadCommand(IReadCommandHost& host, ISystemData& systemData,
                                              BYTE settingNumber);
