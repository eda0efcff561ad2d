#pragma once

// Mouse events go through the window system layer, as a user's do, so that a
// modal overlay blocks them as it would a real click.
#define QTEST_QPA_MOUSE_HANDLING

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AccountManager.h"
#include "BatchSettingForm.h"
#include "FakeCameras.h"
#include "FakeSdk.h"
#include "Linguaset.h"
#include "RDMainWindowForm.h"
#include "RebootThread.h"
#include "ScratchFolder.h"
#include "SearchingDlg.h"
#include "SettingForm.h"
#include "ToolTimings.h"
#include "WindowProbe.h"

// The main window over the fake SDK, in a working directory of its own with an
// "./arv/" folder, and short waits for the watcher and the message box.
class MainWindowTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        fakesdk::Reset();
        ToolTimings timings;
        timings.rebootWakePause = std::chrono::milliseconds(20);
        timings.rebootRequestGap = std::chrono::milliseconds(10);
        timings.messageBoxClose = std::chrono::milliseconds(100);
        SetToolTimings(timings);
        MakeArvFolder();
    }

    void TearDown() override
    {
        m_window.reset();
        Linguaset::GetInstance()->TranslationLan(0);
        SetToolTimings(ToolTimings());
        fakesdk::Reset();
        ScratchFolderTest::TearDown();
    }

    // Built and shown as main does; the first search is up to the case.
    void OpenWindow()
    {
        m_window = std::make_unique<RDMainWindowForm>();
        m_window->showNormal();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Built, shown and searching, as main does.
    void StartProgram()
    {
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        m_window->DoSearch();
    }

    // Cameras 0 (this subnet) and 1 (another subnet), logged in at the first search.
    void StartLoggedIn(const std::function<void(fakesdk::CameraSpec&)>& edit = {})
    {
        AccountManager::GetInstance()->WriteAccount("admin", "secret");
        AccountManager::ReleaseInstance();
        fakesdk::CameraSpec same = CameraNumber(0);
        if (edit) {
            edit(same);
        }
        fakesdk::AddCamera(same);
        fakesdk::CameraSpec other = CameraNumber(1);
        other.sameSegment = false;
        fakesdk::AddCamera(other);
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_TRUE(fakesdk::WaitForSearches(1, std::chrono::seconds(10)));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([] { return fakesdk::CountCalls("Login", MacOf(0)) > 0; }, 10000));
    }

    void CloseWindow() { m_window.reset(); }

    // The batch network tab without its pauses between cameras; its prompt
    // stays `linger` after the batch.
    static void UseQuickNetworkBatches(std::chrono::milliseconds linger)
    {
        ToolTimings timings = CurrentToolTimings();
        timings.batchNetworkGap = std::chrono::milliseconds(1);
        timings.batchNetworkDeferredWait = std::chrono::milliseconds(1);
        timings.batchNetworkSecondPassGap = std::chrono::milliseconds(1);
        timings.batchPromptLinger = linger;
        SetToolTimings(timings);
    }

    template <class T>
    T* Child(const char* name)
    {
        T* child = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    void Click(const char* button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }

    // The shown button of that name: several tabs use the same names.
    void ClickShown(const char* button)
    {
        QTest::mouseClick(ShownChild<QAbstractButton>(*m_window, button), Qt::LeftButton);
    }

    // Clicks the single-device page's row of that camera.
    void ClickRowOf(const std::string& mac)
    {
        auto* table = SinglePage()->findChild<QTableWidget*>(QStringLiteral("m_setTable"));
        const QList<QTableWidgetItem*> items = table->findItems(QString::fromStdString(mac), Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << mac;
        const QRect cell = table->visualRect(table->model()->index(items.first()->row(), 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    // Replaces a line edit's text as a user does: select all, type.
    void Type(const char* edit, const QString& text)
    {
        QLineEdit* line = Child<QLineEdit>(edit);
        line->setFocus();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }

    // A firmware image in the working directory for the upgrade tab to send;
    // `file` gets its full path.
    static void WriteFirmwareImage(QString* file)
    {
        *file = QDir::current().absoluteFilePath(QStringLiteral("firmware.bin"));
        QFile image(*file);
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write("firmware image");
    }

    // A click on the first row of the single-device page's table, as a user
    // picks the camera that the tabs then show.
    void ClickFirstRow()
    {
        auto* table = SinglePage()->findChild<QTableWidget*>(QStringLiteral("m_setTable"));
        ASSERT_NE(table, nullptr);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(0, 2)).center());
    }

    SettingForm* SinglePage() { return m_window->findChild<SettingForm*>(); }
    BatchSettingForm* BatchPage() { return m_window->findChild<BatchSettingForm*>(); }
    QWidget* ShownPage() { return Child<QStackedWidget>("m_settingStackedWidget")->currentWidget(); }
    SearchingDlg* Overlay() { return m_window->findChild<SearchingDlg*>(); }

    // The visible page's login run has ended: the page says so, as it does
    // when the rows of a search or a login are in.
    void PageRunEnds(BaseSettingForm* page) { emit page->sigSearchReady(); }

    // The names of the fake's calls, in order, limited to these operations.
    static std::vector<std::string> CallsAmong(const std::vector<std::string>& ops)
    {
        std::vector<std::string> picked;
        for (const fakesdk::Call& call : fakesdk::Calls()) {
            if (std::find(ops.begin(), ops.end(), call.op) != ops.end()) {
                picked.push_back(call.args.empty() ? call.op : call.op + " " + call.args);
            }
        }
        return picked;
    }

    std::unique_ptr<RDMainWindowForm> m_window;
};
