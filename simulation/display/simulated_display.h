// The simulated display as the server drives it: the responder, the fault
// list, link pacing and the control texts of display_wire.h.
#pragma once

#include "platform/qzzoruserif/display_wire.h"
#include "simulation/display/display_responder.h"
#include "simulation/display/sim_faults.h"

#include <optional>
#include <string>

class CSimulatedDisplay {
public:
    explicit CSimulatedDisplay(DisplayImage image) : m_responder(std::move(image)) {}

    // The answer to a frame or text request, its faults and pacing applied.
    OutgoingAnswer Handle(const WireMessage& request);

    // Control texts:
    //   fault FAULT          add a fault (sim_faults.h)
    //   clear               remove every fault
    //   pace BAUD [BITS]    pace answers to a serial link (default 10 bits a byte)
    //   pace off
    //   count CODE|text     requests seen of a frame command or of text commands
    //   count bytes         bytes of every request heard and answer sent
    //   serial B,D,P        answer only a line driven with baud code B, data
    //                       bits D and parity P (codes of the settings block)
    //   serial any          answer whatever the line's settings
    //   words wd|wr ADDRESS COUNT
    //                       the words of an internal memory area, as
    //                       "ok W W ..." in four hexadecimal digits each
    //   ping
    //   quit                the server ends after replying
    // The reply is "ok", "ok N" for count, or "error ...".
    std::string Control(const std::string& text, bool* quit);

    // Whether a request reaches the display over a line driven with these
    // settings (none: the library never said).
    bool HearsLine(const std::optional<SerialSettings>& line) const { return !m_serial || line == m_serial; }
    void SetSerial(const std::optional<SerialSettings>& serial) { m_serial = serial; }

    CFaultList& Faults() { return m_faults; }
    void SetPacing(unsigned baud, unsigned bitsPerByte);
    const CDisplayResponder& Responder() const { return m_responder; }

private:
    CDisplayResponder m_responder;
    CFaultList m_faults;
    unsigned m_baud = 0;
    unsigned m_bitsPerByte = 10;
    unsigned long long m_lineBytes = 0;
    std::optional<SerialSettings> m_serial;
};

// "B,D,P" as in the serial control text.
std::optional<SerialSettings> ParseSerialSettings(const std::string& text);
