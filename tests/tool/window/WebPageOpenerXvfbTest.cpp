// The environment of a process the program starts: the Web Page button hands
// the camera's page to the desktop's opener (Qt's X11 platform runs xdg-open
// from PATH), here a stand-in script that writes down what it inherited. The
// program keeps its own window from loading a GL driver, but the opener must
// get the environment the user gave the program: no QT_XCB_GL_INTEGRATION
// unless the user set one, and then the user's value. Each case starts the
// program in a process of its own, since the variable counts when the
// application object is made.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <string>

#include "AccountManager.h"
#include "ChildCase.h"
#include "FakeCameras.h"
#include "MainWindowFixture.h"
#include "WindowProbe.h"
#include "XvfbSuite.h"

namespace {

using namespace std::chrono_literals;

constexpr char kVariable[] = "QT_XCB_GL_INTEGRATION";
// What the child case expects the opener to see; "unset" for no variable.
constexpr char kExpected[] = "CAMVANE_TEST_OPENER_EXPECTS";

class WebPageButton : public XvfbSuite<MainWindowTest> {
protected:
    static void SetUpTestSuite() { StartXvfb("1600x1000x24"); }

    // An opener on PATH that writes the variable as it inherited it, and the
    // page it was given, into `record`.
    static void InstallStandInOpener(const QString& record)
    {
        const QString bin = QDir::current().absoluteFilePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(bin));
        QFile script(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "printf '%s %s' \"${QT_XCB_GL_INTEGRATION-unset}\" \"$1\" > '" +
                     record.toLocal8Bit() + ".part'\n" + "mv '" + record.toLocal8Bit() + ".part' '" +
                     record.toLocal8Bit() + "'\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("PATH", bin.toLocal8Bit() + ':' + qgetenv("PATH"));
    }
};

TEST_F(WebPageButton, DISABLED_OpensThePageInTheEnvironmentTheUserGave)
{
    const char* expected = std::getenv(kExpected);
    ASSERT_NE(expected, nullptr) << "run through the case below";
    const QString record = QDir::current().absoluteFilePath(QStringLiteral("opened.txt"));
    ASSERT_NO_FATAL_FAILURE(InstallStandInOpener(record));
    AccountManager::GetInstance()->WriteAccount("admin", "secret");
    AccountManager::ReleaseInstance();
    fakesdk::AddCamera(CameraNumber(0));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([] { return fakesdk::CountCalls("Login") > 0; }, 10000));
    ASSERT_NO_FATAL_FAILURE(ClickFirstRow());
    auto* webPage = ShownChild<QPushButton>(*m_window, "m_btnOpenBrowser");
    ASSERT_NE(webPage, nullptr);
    QTest::mouseClick(webPage, Qt::LeftButton);
    QFile opened(record);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.exists(); }, 20000)) << "the opener was not started";
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    const std::string seen = opened.readAll().toStdString();
    EXPECT_EQ(seen, std::string(expected) + " http://" + CameraNumber(0).network.ip + ":80");
}

struct UserSetting {
    const char* name;
    const char* value; // the user's QT_XCB_GL_INTEGRATION, or null for none
};

const UserSetting kSettings[] = {
    {"NoneSet", nullptr},
    // A name Qt knows no integration by: the window still loads no driver.
    {"UsersOwn", "camvane-users-choice"},
};

class ProgramStartedProcess : public ::testing::TestWithParam<UserSetting> {};

TEST_P(ProgramStartedProcess, InheritsTheUsersEnvironment)
{
    const QByteArray before = qgetenv(kVariable);
    const bool wasSet = qEnvironmentVariableIsSet(kVariable);
    if (GetParam().value != nullptr) {
        qputenv(kVariable, GetParam().value);
        qputenv(kExpected, GetParam().value);
    } else {
        qunsetenv(kVariable);
        qputenv(kExpected, "unset");
    }
    ExpectChildCaseEnds("WebPageButton.DISABLED_OpensThePageInTheEnvironmentTheUserGave", 120000);
    qunsetenv(kExpected);
    if (wasSet) {
        qputenv(kVariable, before);
    } else {
        qunsetenv(kVariable);
    }
}

INSTANTIATE_TEST_SUITE_P(UserSettings, ProgramStartedProcess, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<UserSetting>& info) { return info.param.name; });

} // namespace
