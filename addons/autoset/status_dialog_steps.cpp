/*
 * Walks a private copy of the connection context through the candidate table, one candidate for
 * each ProbeStep call. SetConnection must come first because it fills the copy; Start then applies
 * the current candidate, and ProbeStep is repeated while it returns GoOn. After Answered, the
 * copy's settings block holds the settings that worked.
 */
#include "addons/autoset/status_dialog_steps.h"

#include <cstring>

int ProbeOnce(IAutoSetLibrary& library, CommContext* context, const BYTE* probeFrame)
{
    constexpr short ANSWER_SIZE = 200;
    BYTE answer[ANSWER_SIZE];
    // Passed by address, so it starts as the buffer's capacity.
    short answerLength = ANSWER_SIZE;
    return library.ExchangeFrame(context, probeFrame, PROBE_FRAME_SIZE, answer, &answerLength);
}

int ProbeWithRetry(IAutoSetLibrary& library, CommContext* context, const BYTE* probeFrame)
{
    const int result = ProbeOnce(library, context, probeFrame);
    // Zero is success. A second exchange is sent only after a failure, and its result then
    // replaces the first.
    return result == 0 ? 0 : ProbeOnce(library, context, probeFrame);
}

void CStatusDialogSteps::SetConnection(const CommContext* context, const BYTE* probeFrame)
{
    std::memcpy(&m_context, context, sizeof m_context);
    m_context.flags |= CTX_FLAG_AUTOSET;
    std::memcpy(m_probeFrame, probeFrame, sizeof m_probeFrame);
    // The bounded length keeps the read inside appName even when the name fills the array and has
    // no terminator.
    m_shown.name.assign(m_context.appName, strnlen(m_context.appName, sizeof m_context.appName));
    m_shown.type = ConnectionTypeText(m_context.settings.connectionType);
    m_shown.port = PortText(m_context.settings.comPort);
}

void CStatusDialogSteps::ApplyCandidate(CommSettingsBlock* block)
{
    // m_candidate must be below CANDIDATE_COUNT here; ProbeStep returns Exhausted before it could
    // call this with a larger one.
    const AutoSetCandidate& row = AutoSetCandidates[m_candidate];
    const std::uint16_t options = block->autoSetOptions;
    // A field whose option bit is clear keeps its value: with only AUTOSET_VARY_PARITY set, a row
    // changes the parity and leaves the baud code and data bits alone.
    if (options & AUTOSET_VARY_BAUD)
        block->baudCode = row.baudCode;
    if (options & AUTOSET_VARY_DATABITS)
        block->dataBits = row.dataBits;
    if (options & AUTOSET_VARY_PARITY)
        block->parity = row.parity;
    // A baud code without a rate keeps the rate shown before.
    if (const int rate = BaudRateOfCode(block->baudCode))
        m_shown.baudRate = rate;
    m_shown.parity = ParityText(block->parity);
    m_shown.stopBits = block->stopBits;
    m_shown.dataBits = block->dataBits;
}

CStatusDialogSteps::Step CStatusDialogSteps::ProbeStep()
{
    m_library.ApplyDeviceSettings(static_cast<WORD>(m_context.deviceNumber), &m_context.settings);
    if (ProbeWithRetry(m_library, &m_context, m_probeFrame) == 0)
        return Step::Answered;
    m_candidate = NextDialogCandidate(m_candidate, m_context.settings.autoSetOptions);
    // Counts failed candidates, not table positions, because the next index is chosen from the
    // options.
    ++m_stepCount;
    if (m_candidate >= CANDIDATE_COUNT)
        return Step::Exhausted;
    ApplyCandidate(&m_context.settings);
    return Step::GoOn;
}
