// The fixed probe frame of the automatic connection setting, the serial
// settings it tries, and the order in which the silent search and the status
// dialog walk them.
#pragma once

#include <cstdint>

#include "platform/wintypes.h"
#include "platform/qzzoruserif/comm_context.h"

// The display-information request (command 0x12, block 1) with its check
// byte: any answer at all shows that the line settings are right.
constexpr int PROBE_FRAME_SIZE = 8;
extern const BYTE AutoSetProbeFrame[PROBE_FRAME_SIZE];

struct AutoSetCandidate {
    std::int16_t baudCode;
    std::int16_t dataBits;
    std::int16_t parity;
};

constexpr int CANDIDATE_COUNT = 9;
extern const AutoSetCandidate AutoSetCandidates[CANDIDATE_COUNT];

// The row the silent search tries after `row` for these options;
// CANDIDATE_COUNT when it is done.
int NextSilentRow(int row, std::uint16_t options);
// The same for the status dialog, which moves by baud code when the options
// vary it and otherwise by parity.
int NextDialogCandidate(int index, std::uint16_t options);
// Number of candidates the dialog tries: its progress range.
int DialogProgressRange(std::uint16_t options);

// Texts and numbers the status dialog shows for a settings block; a value
// without a text gives an empty text, a baud code without a rate 0.
const char* ConnectionTypeText(std::int16_t connectionType);
const char* PortText(std::int16_t comPort);
const char* ParityText(std::int16_t parity);
int BaudRateOfCode(std::int16_t baudCode);
