#pragma once

#include <memory>
#include <string>

#include "TestProcess.h"
#include "XvfbDisplay.h"

// An Xvfb of our own, started inside the sandbox: X11's abstract sockets belong
// to the network namespace, so a server started outside would not be reached
// the same way. Its display number is unique on the machine (XvfbDisplay.h),
// and DISPLAY names it while the object lives.
class PrivateDisplay {
public:
    PrivateDisplay(int width, int height);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool Ready() const { return !m_name.empty(); }
    const std::string& Name() const { return m_name; } // ":N"

private:
    camvane::test::XvfbDisplay m_display; // outlives the server
    std::unique_ptr<streamtest::TestProcess> m_server;
    std::string m_name;
};
