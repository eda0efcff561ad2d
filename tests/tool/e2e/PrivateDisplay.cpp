/*
 * Starts an Xvfb on a held display number and points DISPLAY at it once the server confirms that
 * number.
 */
#include "PrivateDisplay.h"

#include <cstdlib>
#include <vector>

PrivateDisplay::PrivateDisplay(int width, int height)
{
    if (!m_display.Held()) {
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> command = camvane::test::XvfbCommand(m_display, 3, screen);
    command.push_back("-noreset");
    m_server = std::make_unique<streamtest::TestProcess>(command, 3);
    std::string number;
    // The server prints the number it took; a mismatch or no line within the wait leaves m_name
    // empty, so Ready() is false.
    if (!m_server->ReadLine(&number, 15000) || ":" + number != m_display.Name()) {
        return;
    }
    m_name = m_display.Name();
    setenv("DISPLAY", m_name.c_str(), 1);
}

PrivateDisplay::~PrivateDisplay()
{
    if (Ready()) {
        unsetenv("DISPLAY");
    }
}
