#include "PrivateDisplay.h"

#include <cstdlib>
#include <vector>

PrivateDisplay::PrivateDisplay(int width, int height)
{
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // -displayfd: Xvfb picks a free display and writes its number once it listens.
    m_server = std::make_unique<streamtest::TestProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, 3);
    std::string number;
    if (!m_server->ReadLine(&number, 15000) || number.empty()) {
        return;
    }
    m_name = ":" + number;
    setenv("DISPLAY", m_name.c_str(), 1);
}

PrivateDisplay::~PrivateDisplay()
{
    if (Ready()) {
        unsetenv("DISPLAY");
    }
}
