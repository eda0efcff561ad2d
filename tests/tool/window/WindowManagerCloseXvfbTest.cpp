// The window manager's close of the main window on a real X server (a private
// Xvfb), sent as a window manager sends it: a WM_DELETE_WINDOW client message
// to the window. While a modal overlay covers the window, Qt on its own drops
// that close; the window must still close, once its work has stopped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "AccountManager.h"
#include "FakeCameras.h"
#include "MainWindowFixture.h"
#include "TestDisplay.h"
#include "ToolResources.h"
#include "UpgradeWaittingForm.h"
#include "WorkInFlight.h"

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqxcb.so\nleak:libQt5XcbQpa\nleak:libxcb\nleak:libX11\nleak:libxkbcommon\nleak:libfontconfig\n"
           "leak:FcInit\nleak:libdbus\nleak:libglib\nleak:libQt5DBus\n";
}

namespace {

using namespace std::chrono_literals;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply == nullptr ? 0 : reply->atom;
    std::free(reply);
    return atom;
}

// What a window manager sends when the user closes a window.
void SendDeleteWindow(WId window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = Atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so the server has taken the message before this connection
    // hangs up: a loaded server dropped it otherwise.
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_send_event_checked(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                                                             reinterpret_cast<const char*>(&message)));
    EXPECT_EQ(error, nullptr);
    std::free(error);
    xcb_disconnect(connection);
}

class WindowManagerCloseTest : public MainWindowTest {
protected:
    static void SetUpTestSuite()
    {
        s_display = std::make_unique<streamtest::TestDisplay>();
        ASSERT_TRUE(s_display->Ready()) << "no Xvfb";
        qputenv("QT_QPA_PLATFORM", "xcb");
        s_app = std::make_unique<QApplication>(s_argc, s_argv);
        InitToolResources();
    }
    static void TearDownTestSuite()
    {
        s_app.reset();
        s_display.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_app) << "no Qt application";
        MainWindowTest::SetUp();
    }

    static inline std::unique_ptr<streamtest::TestDisplay> s_display;
    static inline std::unique_ptr<QApplication> s_app;
    static inline int s_argc = 1;
    static inline char s_name[16] = "camvane-tests";
    static inline char* s_argv[2] = {s_name, nullptr};
};

TEST_F(WindowManagerCloseTest, CloseDuringTheUpgradesRequestedDelayStopsItAndClosesTheWindow)
{
    AccountManager::GetInstance()->WriteAccount("admin", "secret");
    AccountManager::ReleaseInstance();
    fakesdk::CameraSpec spec = CameraNumber(0);
    spec.uploadDelay = 60s;
    fakesdk::AddCamera(spec);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([] { return fakesdk::CountCalls("Login") > 0; }, 10000));
    auto* table = SinglePage()->findChild<QTableWidget*>(QStringLiteral("m_setTable"));
    ASSERT_NE(table, nullptr);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, 2)).center());
    QPushButton* tabButton = nullptr;
    for (QPushButton* button : m_window->findChildren<QPushButton*>(QStringLiteral("m_setUpgradeBtn"))) {
        tabButton = button->isVisible() ? button : tabButton;
    }
    ASSERT_NE(tabButton, nullptr);
    QTest::mouseClick(tabButton, Qt::LeftButton);
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("firmware.bin"));
    QFile image(file);
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("firmware image");
    image.close();
    QLineEdit* name = nullptr;
    for (QLineEdit* edit : m_window->findChildren<QLineEdit*>(QStringLiteral("m_lineEditFileName"))) {
        name = edit->isVisible() ? edit : name;
    }
    ASSERT_NE(name, nullptr);
    name->setText(file);
    QPushButton* upgrade = nullptr;
    for (QPushButton* button : m_window->findChildren<QPushButton*>(QStringLiteral("m_pushButtonUpgrade"))) {
        upgrade = button->isVisible() ? button : upgrade;
    }
    ASSERT_NE(upgrade, nullptr);
    QTest::mouseClick(upgrade, Qt::LeftButton);
    UpgradeWaittingForm* overlay = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (UpgradeWaittingForm* each : m_window->findChildren<UpgradeWaittingForm*>()) {
                overlay = each->isVisible() ? each : overlay;
            }
            return overlay != nullptr;
        },
        5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == overlay; }, 5000));

    SendDeleteWindow(m_window->winId());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_window->isVisible(); }, 10000)) << "the close was lost";
    EXPECT_EQ(fakesdk::CountCalls("UpgradeFirmware"), 0u); // stopped in the delay: no image sent
    EXPECT_EQ(WorkInFlight::Instance().Count(), 0);
}

} // namespace
