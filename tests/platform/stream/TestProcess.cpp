/*
 * Runs helper programs as children of a test and reaps them. A child may be given a pipe that it
 * writes lines to. The constructor forks and execs the program, and ReadLine buffers the pipe's
 * bytes and hands them out one line at a time. Wait and WaitFor reap the child and set pid_ to -1,
 * so the destructor only signals a child that is still unreaped. The destructor sends SIGTERM and
 * moves on to SIGKILL when the child lingers.
 */
#include "TestProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace streamtest {

TestProcess::TestProcess(const std::vector<std::string>& argv, int reportFd)
{
    int fds[2] = {-1, -1};
    // O_CLOEXEC keeps both pipe ends out of programs exec'd later. If the pipe fails, pid_ stays
    // -1 and Started is false.
    if (reportFd >= 0 && pipe2(fds, O_CLOEXEC) != 0)
        return;
    std::vector<char*> args;
    // The pointers point into argv's strings, which stay alive through the fork and exec.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // A test that dies (a sanitizer's halt, ctest's kill) takes its
        // helpers along: left running they would hold ctest's output open.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, the child has already been reparented. It
        // exits rather than run with nobody to kill it.
        if (getppid() != parent)
            _exit(127);
        if (reportFd >= 0)
            dup2(fds[1], reportFd); // dup2 clears close-on-exec
        setpgid(0, 0);
        execvp(args[0], args.data());
        // Reached only when exec fails. Wait then returns 127, so RunToEnd gives false.
        _exit(127);
    }
    if (reportFd >= 0) {
        // The parent drops its copy of the write end. read then sees end of file once the child's
        // copy closes, instead of blocking until the deadline.
        close(fds[1]);
        reportRead_ = fds[0];
    }
}

TestProcess::~TestProcess()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Up to 50 checks 20 ms apart, about 1 s, before the child is killed outright and reaped
        // with a blocking wait.
        for (int i = 0; i < 50; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            usleep(20000);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    if (reportRead_ >= 0)
        close(reportRead_);
}

bool TestProcess::ReadLine(std::string* line, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Bytes after the newline stay in pending_. If one read brought two lines, the next call
        // returns the second without polling.
        const size_t eol = pending_.find('\n');
        if (eol != std::string::npos) {
            *line = pending_.substr(0, eol);
            pending_.erase(0, eol + 1);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left is recomputed on each pass, so several reads together stay within
        // timeoutMs. Without a pipe, the call fails at once.
        if (reportRead_ < 0 || left.count() <= 0)
            return false;
        pollfd p{reportRead_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[256];
        const ssize_t n = read(reportRead_, buffer, sizeof(buffer));
        // 0 means the child closed the pipe. A partial line left in pending_ is not returned.
        if (n <= 0)
            return false;
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

int TestProcess::Wait()
{
    if (pid_ <= 0)
        return -1;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child ended by a signal, or a failed waitpid, gives -1.
    return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool TestProcess::WaitFor(int timeoutMs, int* exitCode)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // When the child is already reaped, the call returns true at once with -1.
    while (pid_ > 0) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        // A waitpid error also counts as the end, with exit code -1.
        if (done == pid_ || done < 0) {
            pid_ = -1;
            *exitCode = done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        usleep(20000); // a child's end gives no event to wait on here
    }
    *exitCode = -1;
    return true;
}

bool RunToEnd(const std::vector<std::string>& argv)
{
    TestProcess process(argv);
    return process.Started() && process.Wait() == 0;
}

bool RtspServerReady(TestProcess& server)
{
    std::string line;
    return server.ReadLine(&line, 90000) && line == "ready";
}

} // namespace streamtest
