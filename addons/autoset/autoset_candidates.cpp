/*
 * Holds the probe request and nine serial settings, and steps an index through those settings. The
 * two vary bits decide which rows are visited: both give all nine, one gives three, neither gives
 * row 0 alone. The walkers keep no state; a caller starts at row 0, passes its row back in and
 * stops at CANDIDATE_COUNT.
 */
#include "addons/autoset/autoset_candidates.h"

const BYTE AutoSetProbeFrame[PROBE_FRAME_SIZE] = {0x7E, 0x01, 0x00, 0x03, 0x12, 0x00, 0x01, 0x6F};

// Parity runs odd, even, none, with baud codes 3, 4, 7 inside each group; the steps of three below
// depend on this layout.
const AutoSetCandidate AutoSetCandidates[CANDIDATE_COUNT] = {
    {3, 8, 1}, {4, 8, 1}, {7, 8, 1},
    {3, 8, 2}, {4, 8, 2}, {7, 8, 2},
    {3, 8, 0}, {4, 8, 0}, {7, 8, 0},
};

namespace {

bool Has(std::uint16_t options, std::uint16_t bit)
{
    return (options & bit) != 0;
}

// Rows are ordered parity-major, three baud codes each: a fixed baud code
// steps three rows at a time, and without a parity to vary the first three
// rows are all there is.
int Done(int row)
{
    return row >= CANDIDATE_COUNT ? CANDIDATE_COUNT : row;
}

} // namespace

int NextSilentRow(int row, std::uint16_t options)
{
    ++row;
    if (Has(options, AUTOSET_VARY_BAUD) && Has(options, AUTOSET_VARY_PARITY))
        return Done(row);
    if (!Has(options, AUTOSET_VARY_BAUD))
        row += 2;
    // With baud alone varied the rows go 0, 1, 2 and end here; with neither varied, row 0 jumps
    // straight to 3 and ends too.
    if (!Has(options, AUTOSET_VARY_PARITY) && row == 3)
        row = CANDIDATE_COUNT;
    return Done(row);
}

int NextDialogCandidate(int index, std::uint16_t options)
{
    // Parity alone gives 0, 3, 6 and then 9, which is the end.
    index += Has(options, AUTOSET_VARY_BAUD) ? 1 : 3;
    if (index == 3 && !Has(options, AUTOSET_VARY_PARITY))
        index = CANDIDATE_COUNT;
    return Done(index);
}

int DialogProgressRange(std::uint16_t options)
{
    int range = 1;
    if (Has(options, AUTOSET_VARY_PARITY))
        range *= 3;
    if (Has(options, AUTOSET_VARY_BAUD))
        range *= 3;
    return range;
}

const char* ConnectionTypeText(std::int16_t connectionType)
{
    switch (connectionType) {
    case CONNECTION_RS232C:
        return "RS232C";
    case CONNECTION_MODEM:
        return "MODEM";
    default:
        return "";
    }
}

const char* PortText(std::int16_t comPort)
{
    static const char* const ports[] = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"};
    // Port numbers start at 1, so COM1 is entry 0.
    return comPort >= 1 && comPort <= 6 ? ports[comPort - 1] : "";
}

const char* ParityText(std::int16_t parity)
{
    static const char* const parities[] = {"NON", "ODD", "EVEN"};
    return parity >= 0 && parity <= 2 ? parities[parity] : "";
}

int BaudRateOfCode(std::int16_t baudCode)
{
    switch (baudCode) {
    case 3:
        return 9600;
    case 4:
        return 19200;
    case 7:
        return 115200;
    default:
        return 0;
    }
}
