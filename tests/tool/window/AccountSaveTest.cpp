// An account that cannot be saved at exit is said on standard error with the
// reason, never with the account's texts; the old file stays.
#include <QDir>
#include <QFile>

#include "AccountManager.h"
#include "MainWindowFixture.h"

namespace {

class AccountSaveTest : public MainWindowTest {};

TEST_F(AccountSaveTest, AnAccountThatCannotBeSavedIsSaidOnStandardErrorWithTheReason)
{
    // The line the exit path writes on failure: the reason is taken as the text after this prefix,
    // up to the end of that line.
    const std::string kPrefix = "camvane: the account could not be saved in ./arv/account.dt: ";
    const struct {
        const char* name;
        QString user;
        QString password;
        bool blocked; // a folder stands where the file goes, so no write can replace it (even as root)
        std::string reason;
    } cases[] = {
        {"longer than the file holds", QString(240, QLatin1Char('u')), QStringLiteral("Fleet-7731"), false,
         "the user name and password together are too long"},
        {"a file that cannot be written", QStringLiteral("operator"), QStringLiteral("Fleet-7731"), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty arv folder, so the file or folder left by the previous
        // case does not carry over.
        QDir(QStringLiteral("arv")).removeRecursively();
        MakeArvFolder();
        if (c.blocked) {
            ASSERT_TRUE(QDir().mkpath(QStringLiteral("arv/account.dt")));
        } else {
            // Only the unblocked case has an older saved account, written and released before the
            // window opens; its bytes must survive the failed save.
            ASSERT_TRUE(AccountManager::GetInstance()->WriteAccount("admin", "secret"));
            AccountManager::ReleaseInstance();
        }
        // The blocked case has no old file to compare, because account.dt is a folder there.
        const QByteArray before = c.blocked ? QByteArray() : ReadArvFile(QStringLiteral("account.dt"));
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        Type("m_userLineEdit", c.user);
        Type("m_pwdLineEdit", c.password);
        // Standard error is captured only around the close, so only what the exit save writes is
        // checked.
        testing::internal::CaptureStderr();
        CloseWindow();
        const std::string said = testing::internal::GetCapturedStderr();
        const size_t at = said.find(kPrefix);
        ASSERT_NE(at, std::string::npos) << said;
        // The length runs from the end of the prefix to the next newline: for "x" + kPrefix + "too
        // long\n", at is 1 and reason is "too long".
        const std::string reason = said.substr(at + kPrefix.size(), said.find('\n', at) - at - kPrefix.size());
        EXPECT_FALSE(reason.empty());
        // A result of 0 means the reason begins with the expected text; the blocked case expects
        // no particular wording, so only the non-empty check above constrains it.
        EXPECT_EQ(reason.find(c.reason), 0u) << reason;
        // The password typed must appear nowhere in standard error, not only in the reason.
        EXPECT_EQ(said.find("Fleet-7731"), std::string::npos) << said;
        if (!c.blocked) {
            EXPECT_EQ(ReadArvFile(QStringLiteral("account.dt")), before);
        }
    }
}

// Only a user name is typed; a save that succeeds must print nothing about failing.
TEST_F(AccountSaveTest, AnAccountSavedSaysNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    Type("m_userLineEdit", QStringLiteral("admin"));
    testing::internal::CaptureStderr();
    CloseWindow();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("could not be saved"), std::string::npos);
}

} // namespace
