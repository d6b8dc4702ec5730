// What the status dialog does between its timer ticks, kept apart from the
// window: the copy of the caller's context it works on, the candidate it has
// applied, the failed steps so far and the settings it shows.
#pragma once

#include <cstdint>
#include <string>

#include "addons/autoset/autoset_candidates.h"
#include "addons/autoset/autoset_library.h"

// The dialog's pace: one candidate a timer step, and a pause that keeps the
// answered settings on the screen before it closes.
constexpr unsigned DIALOG_STEP_MS = 100;
constexpr unsigned ANSWERED_PAUSE_MS = 2000;

// The settings as the dialog's controls show them.
struct ShownSettings {
    std::string name;    // the context's application name (ANSI)
    std::string type;    // "RS232C", "MODEM" or empty
    std::string port;    // "COM1" .. "COM6" or empty
    int baudRate = 0;
    std::int16_t dataBits = 0;
    std::string parity;  // "NON", "ODD", "EVEN" or empty
    std::int16_t stopBits = 0;
};

class CStatusDialogSteps {
public:
    explicit CStatusDialogSteps(IAutoSetLibrary& library) : m_library(library) {}

    // Takes a copy of the context, marked as being set automatically, and
    // of the probe frame; fills the name, type and port.
    void SetConnection(const CommContext* context, const BYTE* probeFrame);
    // Writes the current candidate into the block as its options ask and
    // shows the block's settings.
    void ApplyCandidate(CommSettingsBlock* block);
    // The candidate at the start: the copy's own block.
    void Start() { ApplyCandidate(&m_context.settings); }

    enum class Step { GoOn, Answered, Exhausted };
    // One candidate: applies the copy's settings to the device and probes
    // (once more when it fails); on failure moves to the next candidate.
    Step ProbeStep();

    int ProgressRange() const { return DialogProgressRange(m_context.settings.autoSetOptions); }
    int StepCount() const { return m_stepCount; }
    int Candidate() const { return m_candidate; }
    const CommContext& Context() const { return m_context; }
    const ShownSettings& Shown() const { return m_shown; }

private:
    IAutoSetLibrary& m_library;
    CommContext m_context{};
    BYTE m_probeFrame[PROBE_FRAME_SIZE] = {};
    int m_candidate = 0;
    int m_stepCount = 0;
    ShownSettings m_shown;
};

// One probe with its retry over the library, as the search and the dialog
// send it: the answer is not looked at, only the exchange's result.
int ProbeWithRetry(IAutoSetLibrary& library, CommContext* context, const BYTE* probeFrame);
int ProbeOnce(IAutoSetLibrary& library, CommContext* context, const BYTE* probeFrame);
