#pragma once

// The display number of a private Xvfb, unique on the machine: held the way X
// servers hold one, by /tmp/.X<n>-lock naming a live process (this one).
//
// Xvfb's own pick (-displayfd alone) takes the first number whose socket it
// can bind, and no lock. The abstract sockets belong to the network namespace,
// so in every sandbox :0 looks free: each such Xvfb took :0, replaced the
// socket file /tmp/.X11-unix/X0 of whatever server held it (all share /tmp),
// and all compiled their keymaps into /var/lib/xkb/server-0.xkm, where several
// failed together ("Failed to activate virtual core keyboard").
//
// Every launcher starts its server with XvfbCommand: the display is named, and
// -displayfd still reports when the server listens (with it Xvfb takes no
// lock of its own, which ours would stop).

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace camvane::test {

class XvfbDisplay {
public:
    // `tmp`: where the X servers keep their locks and sockets; another folder
    // only for the tests of this class.
    explicit XvfbDisplay(std::string tmp = "/tmp") : m_tmp(std::move(tmp))
    {
        // Our launchers take numbers one at a time, so that one never removes
        // a lock another has just written over a stale one.
        const int pick = open((m_tmp + "/.camvane-xvfb-pick").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (pick >= 0) {
            flock(pick, LOCK_EX);
        }
        for (int n = kFirst; n < kFirst + kCount && m_number < 0; ++n) {
            if (Take(n)) {
                m_number = n;
            }
        }
        if (pick >= 0) {
            close(pick);
        }
    }
    // Only once the server is gone: its socket, if it left one, and the lock.
    ~XvfbDisplay()
    {
        if (m_number >= 0) {
            unlink(SocketPath(m_number).c_str());
            unlink(LockPath(m_number).c_str());
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Above the numbers desktops, ssh's forwarding and Xvfb's own pick take.
    static constexpr int kFirst = 100;

    bool Held() const { return m_number >= 0; }
    int Number() const { return m_number; }
    std::string Name() const { return ":" + std::to_string(m_number); }

private:
    static constexpr int kCount = 1000;

    std::string LockPath(int n) const { return m_tmp + "/.X" + std::to_string(n) + "-lock"; }
    std::string SocketPath(int n) const { return m_tmp + "/.X11-unix/X" + std::to_string(n); }

    // Xvfb's own lock: a file with the holder's pid, linked into place, which
    // fails when one is there. One whose holder is gone is taken over: so is
    // the socket of a server that died with it (Xvfb replaces the file).
    bool Take(int n) const
    {
        const std::string lock = LockPath(n);
        const std::string own = lock + "." + std::to_string(getpid());
        const int fd = open(own.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (fd < 0) {
            return false;
        }
        char pid[16];
        const int length = std::snprintf(pid, sizeof(pid), "%10ld\n", static_cast<long>(getpid()));
        const bool written = write(fd, pid, static_cast<size_t>(length)) == length;
        close(fd);
        bool taken = written && link(own.c_str(), lock.c_str()) == 0;
        if (written && !taken && errno == EEXIST && HolderGone(lock)) {
            unlink(lock.c_str());
            taken = link(own.c_str(), lock.c_str()) == 0;
        }
        unlink(own.c_str());
        if (taken && Listening(SocketPath(n))) {
            unlink(lock.c_str()); // a server that took no lock
            return false;
        }
        return taken;
    }

    static bool Listening(const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return true;
        }
        // A full backlog (EAGAIN) is a server too.
        const bool listening =
            connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 || errno == EAGAIN;
        close(fd);
        return listening;
    }

    static bool HolderGone(const std::string& lock)
    {
        const int fd = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        char text[16] = {};
        const ssize_t length = read(fd, text, sizeof(text) - 1);
        close(fd);
        const long pid = length > 0 ? std::strtol(text, nullptr, 10) : 0;
        return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    }

    std::string m_tmp;
    int m_number = -1;
};

// Xvfb's command line for the held display: no TCP, the number written to
// `reportFd` once it listens.
inline std::vector<std::string> XvfbCommand(const XvfbDisplay& display, int reportFd, const std::string& screen)
{
    return {"Xvfb", display.Name(), "-displayfd", std::to_string(reportFd), "-screen", "0", screen, "-nolisten", "tcp"};
}

} // namespace camvane::test
