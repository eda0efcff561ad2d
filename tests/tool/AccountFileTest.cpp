/*
 * Checks the account store, which writes a user and password as one line of hex digits into
 * account.dt in the arv folder and reads them back. The lines are compared against ones computed
 * outside the program, and the tests cover the block count, round trips, how damaged or odd text
 * is read, the file's mode, and refusals that leave the old file in place. The folder helpers come
 * from ScratchFolderTest. The store's singleton is released after each test, so only the test that
 * asks for it has one.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

#include <sys/stat.h>

#include "AccountManager.h"
#include "ScratchFolder.h"
#include "camvane_settings.h"

namespace {

// The tests' own store uses this key so that the golden lines match whatever key the build chose;
// the singleton uses CAMVANE_ACCOUNT_KEY instead.
const std::string kDefaultKey = "MQZXWKRPNVTLJHGYBZQMXWRKPVNTJLHYGQB";

// From account_golden.py (AES-256-ECB and RC4 outside the program).
struct Golden {
    std::string user;
    std::string password;
    QByteArray line;
};
// The three cases are an ordinary account, both texts empty, and a 14-byte user with a 15-byte
// password, which sit on either side of a block boundary.
const std::vector<Golden> kGolden = {
    {"admin", "1234", "ab0e08506b80891c58937efc04139310d3542128ae0a0950230d37ee43c61e52aeccaf2c0e373ba8"},
    {"", "", "ab0e0850ffc17fd03ccfa07ca52831da0974eddfae0a0950ffc17fd03ccfa07ca52831da0974eddf"},
    {"operator-14byt", "fifteen-bytes-x",
     "ab0e08504e5d61915bc209c0fd2362c2613a0f5dae0a095053b9b9474bd6871a549748fd8a96a20bb5fb0a8151e34eb16e9a43dbbdca6d"
     "16"},
};
// The user record's length byte says 200 in a one-block record; password "1234".
const QByteArray kOversizedUserLength =
    "ab0e0850fc3a5a40b22f31de4b1cecb974a0ec0fae0a0950230d37ee43c61e52aeccaf2c0e373ba8";

class AccountFileTest : public ScratchFolderTest {
protected:
    void TearDown() override
    {
        // Releases the singleton that GetInstance may have created, so the next test does not
        // inherit it.
        AccountManager::ReleaseInstance();
        ScratchFolderTest::TearDown();
    }

    const AccountManager m_store{kDefaultKey};
};

TEST_F(AccountFileTest, LinesMatchTheGoldenOnes)
{
    MakeArvFolder();
    // Each write replaces the file, so after every step the file holds exactly the current golden
    // line and its newline.
    for (const Golden& g : kGolden) {
        ASSERT_TRUE(m_store.WriteAccount(g.user, g.password)) << g.user;
        EXPECT_EQ(ReadArvFile(QStringLiteral("account.dt")), g.line + '\n') << g.user;
        std::string user;
        std::string password;
        m_store.ReadAccount(user, password);
        EXPECT_EQ(user, g.user);
        EXPECT_EQ(password, g.password);
    }
}

TEST_F(AccountFileTest, BlockCountFollowsTheTextLength)
{
    // 4 + 16k + 4 + 16m bytes, two digits each: 14 bytes take one block, 15 two.
    EXPECT_EQ(kGolden[2].line.size(), 2 * (4 + 16 + 4 + 32));
    // MakeLine adds the newline: 112 + 1 = 113.
    EXPECT_EQ(m_store.MakeLine(std::string(14, 'u'), std::string(15, 'p')).size(), 2 * (4 + 16 + 4 + 32) + 1);
    // 30 bytes take two blocks and 31 take three: 2 × 88 + 1 = 177. In every case here, n bytes of
    // text need (n + 2) rounded up to a multiple of 16.
    EXPECT_EQ(m_store.MakeLine(std::string(30, 'u'), std::string(31, 'p')).size(), 2 * (4 + 32 + 4 + 48) + 1);
}

TEST_F(AccountFileTest, StoreOfTheBuildKeyWritesTheGoldenLineUnderTheDefaultKey)
{
    // The singleton's key is fixed at build time, and the golden line only holds under the default
    // key.
    if (std::string(CAMVANE_ACCOUNT_KEY) != kDefaultKey) {
        GTEST_SKIP() << "built with another account key";
    }
    EXPECT_EQ(AccountManager::GetInstance()->MakeLine("admin", "1234"), kGolden[0].line + '\n');
}

TEST_F(AccountFileTest, RoundTrips)
{
    MakeArvFolder();
    // The cases cover non-ASCII UTF-8, an embedded NUL (written with an explicit length of 10), a
    // two- and three-block pair, and the largest pair that one line holds.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"admin", "1234"},
        {"Jürgen", "pässwörd ñ"},
        {std::string("nul\0inside", 10), "x"},
        {std::string(30, 'u'), std::string(31, 'p')},
        {std::string(110, 'u'), std::string(126, 'p')}, // 7 + 8 blocks: the most one line holds
    };
    for (const auto& [user, password] : cases) {
        ASSERT_TRUE(m_store.WriteAccount(user, password)) << user;
        std::string readUser;
        std::string readPassword;
        m_store.ReadAccount(readUser, readPassword);
        EXPECT_EQ(readUser, user);
        EXPECT_EQ(readPassword, password);
    }
}

TEST_F(AccountFileTest, ReadRules)
{
    const QByteArray admin = kGolden[0].line;
    const QByteArray other = kGolden[2].line;
    struct Case {
        const char* what;
        QByteArray file;
        std::string user;
        std::string password;
    };
    // "One byte short" drops the last two digits, so the password record is incomplete and only
    // the user comes out. mid(8 + 32) skips the 4-byte marker and one 16-byte block, leaving only
    // the password record. Swapping the records puts the password marker first, and then nothing
    // is read.
    const std::vector<Case> cases = {
        {"capital digits", admin.toUpper() + '\n', "admin", "1234"},
        {"no line end", admin, "admin", "1234"},
        {"CR LF line end", admin + "\r\n", "admin", "1234"},
        {"two lines are joined", admin + '\n' + other + '\n', "adminoperator-14byt", "1234fifteen-bytes-x"},
        {"password record one byte short", admin.left(admin.size() - 2) + '\n', "admin", ""},
        {"odd final digit is ignored", admin + "7\n", "admin", "1234"},
        {"length byte beyond its record", kOversizedUserLength + '\n', "", "1234"},
        {"empty line and garbage", "\n\nzz\nnot hex at all\n", "", ""},
        {"password marker only", admin.mid(8 + 32) + '\n', "", ""},
        {"markers swapped", admin.mid(40) + admin.left(40) + '\n', "", ""},
        {"a line over 2047 characters is read in pieces", QByteArray(2047, 'x') + admin + '\n', "admin", "1234"},
    };
    for (const Case& c : cases) {
        // Both strings start as "pre:" to show that reading appends to what they hold and never
        // clears them.
        std::string user = "pre:";
        std::string password = "pre:";
        m_store.ReadAccountText(c.file, user, password);
        EXPECT_EQ(user, "pre:" + c.user) << c.what;
        EXPECT_EQ(password, "pre:" + c.password) << c.what;
    }
}

TEST_F(AccountFileTest, LineOfAnotherKeyYieldsNothing)
{
    // A store under a different key makes a line whose records the default-key store cannot use.
    const AccountManager other("another key, thirty-two bytes ..");
    const QByteArray line = other.MakeLine("admin", "1234");
    std::string user;
    std::string password;
    m_store.ReadAccountText(line, user, password);
    EXPECT_EQ(user, "");
    EXPECT_EQ(password, "");
    // The same line read by its own store appends "admin" and "1234" to the strings that the
    // failed read left empty.
    other.ReadAccountText(line, user, password);
    EXPECT_EQ(user, "admin");
    EXPECT_EQ(password, "1234");
}

TEST_F(AccountFileTest, MissingFileLeavesTheTexts)
{
    // With no folder and no file, the strings keep their old text.
    std::string user = "kept";
    std::string password = "also kept";
    m_store.ReadAccount(user, password);
    EXPECT_EQ(user, "kept");
    EXPECT_EQ(password, "also kept");
}

TEST_F(AccountFileTest, FileIsReadableByItsOwnerOnly)
{
    MakeArvFolder();
    // A zero umask keeps 0600 from coming from the process mask; the store must set that mode
    // itself.
    const mode_t previous = ::umask(0);
    ASSERT_TRUE(m_store.WriteAccount("admin", "1234"));
    struct stat info {};
    ASSERT_EQ(::stat("arv/account.dt", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "new file";

    // The old file is first opened to 0644, so the next check shows that a replacement file gets
    // 0600 whatever mode it had before.
    ASSERT_EQ(::chmod("arv/account.dt", 0644), 0);
    ASSERT_TRUE(m_store.WriteAccount("admin", "5678"));
    ASSERT_EQ(::stat("arv/account.dt", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "replaced file";
    ::umask(previous);
}

TEST_F(AccountFileTest, AccountTooLongForOneLineIsRefusedAndTheOldFileKept)
{
    WriteArvFile(QStringLiteral("account.dt"), kGolden[0].line + '\n');
    // 7 + 9 blocks: 8 + 16 x 16 = 264 bytes would be needed.
    EXPECT_FALSE(m_store.WriteAccount(std::string(110, 'u'), std::string(127, 'p')));
    // 300 bytes already need 19 blocks for the user alone.
    EXPECT_FALSE(m_store.WriteAccount(std::string(300, 'u'), ""));
    // A pair that is too long gives an empty line, not a shortened one.
    EXPECT_TRUE(m_store.MakeLine(std::string(300, 'u'), "").isEmpty());
    EXPECT_EQ(ReadArvFile(QStringLiteral("account.dt")), kGolden[0].line + '\n');
}

TEST_F(AccountFileTest, WriteDoesNotCreateTheFolder)
{
    // MakeArvFolder is not called, so the write fails rather than creating the folder.
    EXPECT_FALSE(m_store.WriteAccount("admin", "1234"));
    EXPECT_FALSE(ArvFolderExists());
}

TEST_F(AccountFileTest, FailedWriteKeepsTheOldFile)
{
    WriteArvFile(QStringLiteral("account.dt"), kGolden[0].line + '\n');
    {
        // The write happens while noRoom lives. The checks after its scope show that the old
        // contents remain and that the folder holds no file besides account.dt.
        const NoFileGrowth noRoom;
        EXPECT_FALSE(m_store.WriteAccount("someone", "else"));
    }
    EXPECT_EQ(ReadArvFile(QStringLiteral("account.dt")), kGolden[0].line + '\n');
    EXPECT_EQ(ArvFileNames(), QStringList{QStringLiteral("account.dt")});
}

} // namespace
