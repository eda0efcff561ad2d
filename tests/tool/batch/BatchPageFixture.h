#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BatchPromptDlg.h"
#include "BatchSettingForm.h"
#include "ConfigManager.h"
#include "DeviceSelection.h"
#include "FakeCameras.h"
#include "PageCycle.h"
#include "Linguaset.h"
#include "SettingTabManager.h"
#include "TipDlg.h"
#include "ToolTimings.h"

// The batch page shown over the fake SDK, logging in as admin/secret, with
// short message, prompt and watcher timings. Every case ends as the program
// does: the page resets its devices before the SDK goes.
class BatchPageFixture : public ::testing::Test {
public:
    static constexpr const char* kLocalIp = "192.0.2.1";

protected:
    void SetUp() override
    {
        fakesdk::Reset();
        ToolTimings timings = ShortPageTimings();
        timings.batchPromptLinger = std::chrono::milliseconds(150);
        SetTimings(timings);
        ConfigManager::GetInstance()->SetLocalIP(kLocalIp);
    }
    void TearDown() override
    {
        ClosePage();
        Linguaset::GetInstance()->TranslationLan(0);
        SetToolTimings(ToolTimings());
        fakesdk::Reset();
    }

    // Before the page exists: the page reads its timings when it starts a batch.
    virtual void SetTimings(const ToolTimings& timings) { SetToolTimings(timings); }

    void OpenPage()
    {
        m_page = std::make_unique<BatchSettingForm>(nullptr);
        ASSERT_NO_FATAL_FAILURE(
            OpenPageOf(*m_page, QSize(904, 665), QStringLiteral("admin"), QStringLiteral("secret")));
    }

    void ClosePage() { ClosePageOf(m_page); }

    void AddCameras(int count, const std::function<void(int, fakesdk::CameraSpec&)>& edit = {})
    {
        AddNumberedCameras(count, edit);
    }

    bool Search() { return SearchOn(*m_page); }

    template <typename T>
    T* Child(const char* name)
    {
        return m_page->findChild<T*>(QString::fromLatin1(name));
    }
    QTableWidget* Table() { return Child<QTableWidget>("m_batchSetTable"); }
    QLineEdit* Edit(const char* name) { return Child<QLineEdit>(name); }
    BatchPromptDlg* Prompt() { return m_page->NetworkTab().findChild<BatchPromptDlg*>(); }

    void Click(const char* name) { QTest::mouseClick(Child<QAbstractButton>(name), Qt::LeftButton); }
    void ClickRow(int row) { ClickTableRow(Table(), row); }
    int RowOf(const std::string& mac)
    {
        const QList<QTableWidgetItem*> items = Table()->findItems(QString::fromStdString(mac), Qt::MatchExactly);
        return items.isEmpty() ? -1 : items.first()->row();
    }
    void ClickCameras(const std::vector<int>& numbers)
    {
        for (int number : numbers) {
            ClickRow(RowOf(MacOf(number)));
        }
    }
    // Replaces an edit's text as a user does: select all, type over it.
    void Type(const char* edit, const QString& text)
    {
        QLineEdit* line = Edit(edit);
        QTest::mouseClick(line, Qt::LeftButton);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }
    void TypeRange(const QString& from, const QString& to)
    {
        Type("m_ipRangeStart", from);
        Type("m_ipRangeEnd", to);
        Type("m_subNetMaskLineEdit", QStringLiteral("255.255.255.0"));
        Type("m_gateWayLineEdit", QStringLiteral("192.0.2.1"));
    }

    // The text of the message box shown while `action` runs, empty if none.
    static QString TipShownDuring(const std::function<void()>& action)
    {
        QString shown;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* tip = qobject_cast<TipDlg*>(window); tip != nullptr && tip->isVisible()) {
                    shown = tip->findChild<QLabel*>()->text();
                }
            }
        });
        poll.start(5);
        action();
        return shown;
    }

    // Waits until the running batch's prompt shows its completion line.
    bool WaitForBatchEnd(int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return Prompt()->Text().startsWith(QStringLiteral("Set network completed!")); },
                               timeoutMs);
    }

    std::unique_ptr<BatchSettingForm> m_page;
};

// The calls the network worker made (and its waits), as "object op args", in order.
inline std::vector<std::string> WorkerSchedule()
{
    const std::vector<fakesdk::Call> calls = fakesdk::Calls();
    std::vector<std::string> schedule;
    const auto worker = std::find_if(calls.begin(), calls.end(),
                                     [](const fakesdk::Call& call) { return call.object == "NetWorkThread"; });
    if (worker == calls.end()) {
        return schedule;
    }
    for (const fakesdk::Call& call : calls) {
        if (call.thread == worker->thread) {
            schedule.push_back(call.object + " " + call.op + " " + call.args);
        }
    }
    return schedule;
}
