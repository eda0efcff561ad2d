#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace streamtest {

// A child program of the test; killed and reaped when the object goes.
class TestProcess {
public:
    // Runs argv (found on PATH). With reportFd >= 0 the child's descriptor
    // reportFd is the write end of a pipe that ReadLine reads.
    TestProcess(const std::vector<std::string>& argv, int reportFd = -1);
    ~TestProcess();
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // One line from the report pipe, without its newline; false on time-out or end.
    bool ReadLine(std::string* line, int timeoutMs);
    // Waits for the child to end by itself; its exit code, or -1.
    int Wait();
    // The same within `timeoutMs`: false, and the child left running, when it
    // has not ended by then.
    bool WaitFor(int timeoutMs, int* exitCode);

private:
    pid_t pid_ = -1;
    int reportRead_ = -1;
    std::string pending_;
};

// Runs argv to its end; true when it exits with 0.
bool RunToEnd(const std::vector<std::string>& argv);

// Reads the first line of the RTSP test server (rtsp_server.py, started with
// reportFd 1): true when it says "ready" within 90 s. GStreamer's start took
// more than 20 s at a load of 50 on 8 cores.
bool RtspServerReady(TestProcess& server);

} // namespace streamtest
