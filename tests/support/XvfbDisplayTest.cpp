// The display number a private Xvfb is started on, in a folder of the test's
// own standing for /tmp: what an earlier holder left there decides the number.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "XvfbDisplay.h"

namespace {

using camvane::test::XvfbDisplay;
// Every case is stated relative to this first candidate number, so the expectations hold whatever
// number XvfbDisplay starts its search from.
constexpr int kFirst = XvfbDisplay::kFirst;

// A private folder used in place of /tmp: a fresh mkdtemp directory with the .X11-unix subfolder
// that the socket paths need, removed with all its contents when the object goes.
class Tmp {
public:
    Tmp()
    {
        char pattern[] = "/tmp/xvfb-display-test.XXXXXX";
        m_path = mkdtemp(pattern);
        mkdir((m_path + "/.X11-unix").c_str(), 0777);
    }
    ~Tmp() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    const std::string& Path() const { return m_path; }
    // Paths follow the X lock and socket layout: for n = 5, "<folder>/.X5-lock" and
    // "<folder>/.X11-unix/X5".
    std::string Lock(int n) const { return m_path + "/.X" + std::to_string(n) + "-lock"; }
    std::string Socket(int n) const { return m_path + "/.X11-unix/X" + std::to_string(n); }

    void WriteLock(int n, long pid) const
    {
        char text[16];
        // The pid is right-aligned in ten columns and followed by a newline, the layout of an X
        // lock file. That is 11 characters, which fit the 16-byte buffer; pid 4321 is written as
        // six spaces, then 4321, then a newline.
        std::snprintf(text, sizeof(text), "%10ld\n", pid);
        std::ofstream(Lock(n)) << text;
    }
    // A socket file, with a server listening on it or with none (one that died).
    int MakeSocket(int n, bool listening) const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", Socket(n).c_str());
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        // bind creates the socket file itself. Without listen, the file is left behind with no one
        // answering on it, as a server that died leaves it.
        EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        if (listening) {
            EXPECT_EQ(listen(fd, 4), 0);
            // The listening descriptor is returned so the caller keeps this server alive until it
            // closes it.
            return fd;
        }
        close(fd);
        return -1;
    }

private:
    std::string m_path;
};

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Forks a child that exits at once and reaps it, so the returned pid names a process that has
// ended.
long DeadPid()
{
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

struct Left {
    const char* what;
    std::function<int(const Tmp&)> leave; // what the first number holds; a descriptor to close, or -1
    int number;                           // the number taken
};

const Left kLeft[] = {
    {"nothing", [](const Tmp&) { return -1; }, kFirst},
    {"a live holder's lock",
     [](const Tmp& tmp) {
         // getppid names the process that started the test, which runs for the whole test, so this
         // lock counts as held by a live process.
         tmp.WriteLock(kFirst, getppid());
         return -1;
     },
     kFirst + 1},
    {"the lock of a holder that is gone, and its server's socket",
     [](const Tmp& tmp) {
         // A lock whose pid has ended, together with a socket no one listens on, is expected to
         // leave kFirst free for reuse.
         tmp.WriteLock(kFirst, DeadPid());
         return tmp.MakeSocket(kFirst, false);
     },
     kFirst},
    {"a server that took no lock", [](const Tmp& tmp) { return tmp.MakeSocket(kFirst, true); }, kFirst + 1},
};

// ctest names the cases by it.
void PrintTo(const Left& left, std::ostream* out) { *out << left.what; }

class XvfbDisplayNumber : public ::testing::TestWithParam<Left> {};

TEST_P(XvfbDisplayNumber, IsTheFirstNoOtherServerHolds)
{
    Tmp tmp;
    // The leftovers are laid out before the display is built so that its constructor sees them; a
    // returned descriptor stays open until the end of the test.
    const int left = GetParam().leave(tmp);
    {
        // The inner scope ends the display before the checks below, which look at what it removed.
        XvfbDisplay display(tmp.Path());
        ASSERT_TRUE(display.Held());
        EXPECT_EQ(display.Number(), GetParam().number);
        std::ifstream lock(tmp.Lock(display.Number()));
        long pid = 0;
        // The ten-column pid is read with >>, which skips the leading spaces.
        lock >> pid;
        EXPECT_EQ(pid, getpid()) << "the lock names its holder";
        EXPECT_EQ(display.Name(), ":" + std::to_string(GetParam().number));
    }
    EXPECT_FALSE(Exists(tmp.Lock(GetParam().number))) << "the lock goes with the holder";
    // In the four cases: nothing gives kFirst, so false; a live lock gives kFirst+1 with no
    // descriptor, so true; a dead holder gives kFirst, and its stale lock was taken over and then
    // removed, so false; a lockless server gives kFirst+1 with a descriptor, so false.
    EXPECT_EQ(Exists(tmp.Lock(kFirst)), GetParam().number != kFirst && left < 0)
        << "another server's lock stays, and none is left where a server took none";
    if (left >= 0) {
        EXPECT_TRUE(Exists(tmp.Socket(kFirst))) << "a listening server's socket stays";
        // Closed only at the end, so the server's socket is listening through every check.
        close(left);
    }
}

// Cases are named 0 to 3 by index, while PrintTo supplies the description in failure output.
INSTANTIATE_TEST_SUITE_P(Left, XvfbDisplayNumber, ::testing::ValuesIn(kLeft),
                         [](const ::testing::TestParamInfo<Left>& info) { return std::to_string(info.index); });

TEST(XvfbDisplay, TwoHeldAtOnceHaveTwoNumbers)
{
    Tmp tmp;
    XvfbDisplay first(tmp.Path());
    // The second display is built while the first still holds its number, so it has to pick
    // another one.
    XvfbDisplay second(tmp.Path());
    ASSERT_TRUE(first.Held());
    ASSERT_TRUE(second.Held());
    EXPECT_NE(first.Number(), second.Number());
}

TEST(XvfbDisplay, XvfbIsToldTheNumberAndReportsOnTheDescriptor)
{
    Tmp tmp;
    XvfbDisplay display(tmp.Path());
    // 3 is the descriptor passed on and "640x480x24" the screen; only the first four elements of
    // the command are checked.
    const std::vector<std::string> command = camvane::test::XvfbCommand(display, 3, "640x480x24");
    ASSERT_GE(command.size(), 4u);
    EXPECT_EQ(command[0], "Xvfb");
    EXPECT_EQ(command[1], display.Name());
    EXPECT_EQ(command[2], "-displayfd");
    EXPECT_EQ(command[3], "3");
}

} // namespace
