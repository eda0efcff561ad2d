#pragma once

// An X server of the caller's own (Xvfb, no TCP) on a display number unique
// on the machine (tests/support/XvfbDisplay.h), ended with the object.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../support/XvfbDisplay.h"

namespace playertest {

class PrivateXvfb {
public:
    explicit PrivateXvfb(const std::string& screen = "640x480x24")
    {
        int fds[2];
        if (!lock_.Held() || pipe(fds) != 0)
            return;
        // Made before the fork: the child only execs.
        std::vector<std::string> command = camvane::test::XvfbCommand(lock_, fds[1], screen);
        std::vector<char*> argv;
        for (std::string& word : command)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (":" + number == lock_.Name())
            display_ = lock_.Name();
    }
    ~PrivateXvfb()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    const std::string& Display() const { return display_; }
    pid_t Pid() const { return pid_; }

private:
    camvane::test::XvfbDisplay lock_; // outlives the server
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace playertest
