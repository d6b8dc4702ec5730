// Starts the simulated display program for a test on a free loopback port
// and stops it again; the program lies next to the test program.
#pragma once

#include "simulation/display/display_image.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class CDisplaySimProcess {
public:
    CDisplaySimProcess() = default;
    ~CDisplaySimProcess();
    CDisplaySimProcess(const CDisplaySimProcess&) = delete;
    CDisplaySimProcess& operator=(const CDisplaySimProcess&) = delete;

    // Writes the image to a temporary file and starts the display on it
    // with further arguments (--fault, --baud ...). False when the display
    // did not report its port within START_BOUND.
    bool Start(const DisplayImage& image, const std::vector<std::string>& arguments = {});
    bool StartWithImageFile(const std::string& imagePath, const std::vector<std::string>& arguments = {});
    // Asks the display to quit, and ends it when it has not within
    // QUIT_BOUND. True when it quit by itself (or none was running).
    bool Stop();

    int Port() const { return m_port; }
    // "127.0.0.1:port", the value for ZD_DISPLAY.
    std::string Address() const;
    // Sends a control text (simulated_display.h); the display's reply, or
    // an empty text when none came.
    std::string Control(const std::string& text);

private:
    bool Launch(const std::vector<std::string>& arguments);
    // The port line the simulator prints once it listens; false when it
    // has not come within START_BOUND (a bound only a hang runs past on a
    // loaded machine).
    bool ReadPortLine();
    static constexpr std::chrono::seconds START_BOUND{60};
    static constexpr std::chrono::seconds QUIT_BOUND{60};
    // True when the process ended by itself within `bound`; it is ended by
    // force otherwise.
    bool WaitOrKill(std::chrono::milliseconds bound = QUIT_BOUND);

    int m_port = 0;
    std::intptr_t m_process = 0;     // pid or process handle
    std::intptr_t m_output = -1;     // read end of the program's standard output
    std::string m_imagePath;         // temporary image to delete, if any
};

// Writes a display image into a new file in the temporary folder and
// returns its path.
std::string WriteTemporaryDisplayImage(const DisplayImage& image);
