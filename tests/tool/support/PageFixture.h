#pragma once

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

#include "BaseSettingForm.h"
#include "FakeCameras.h"
#include "RebootThread.h"
#include "ToolTimings.h"

// A shown device-table page of type Page over the fake SDK, registered as the
// search listener and logging in as admin/secret, with short watcher and
// message-box timings. Every case ends as the program does: the page resets
// its devices before the SDK goes.
template <typename Page>
class PageFixture : public ::testing::Test {
protected:
    static constexpr const char* kUser = "admin";
    static constexpr const char* kPassword = "secret";

    void SetUp() override
    {
        fakesdk::Reset();
        ToolTimings timings;
        timings.rebootWakePause = std::chrono::milliseconds(100);
        timings.rebootRequestGap = std::chrono::milliseconds(20);
        timings.messageBoxClose = std::chrono::milliseconds(100);
        SetToolTimings(timings);
    }
    void TearDown() override
    {
        ClosePage();
        SetToolTimings(ToolTimings());
        fakesdk::Reset();
    }

    void ShowPage(std::unique_ptr<Page> page)
    {
        m_page = std::move(page);
        m_page->resize(1033, 652);
        m_page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
        m_page->SetLoginInfo(QString::fromLatin1(kUser), QString::fromLatin1(kPassword));
        Manager()->RegisterResponser(m_page.get());
    }

    void ClosePage()
    {
        if (m_page == nullptr) {
            return;
        }
        m_page->ResetDevices();
        Manager()->UnregisterResponser(m_page.get());
        m_page.reset();
        g_rebootThread.Stop();
        g_rebootThread.JoinWithoutLimit();
    }

    // Cameras 0 to count-1, each changed by `edit` (given its number) first.
    void AddCameras(int count, const std::function<void(int, fakesdk::CameraSpec&)>& edit = {})
    {
        for (int i = 0; i < count; ++i) {
            fakesdk::CameraSpec spec = CameraNumber(i);
            if (edit) {
                edit(i, spec);
            }
            fakesdk::AddCamera(spec);
        }
    }

    // One search cycle as the main window runs it: reset, search, wait for the rows.
    bool Search()
    {
        QSignalSpy ready(m_page.get(), &BaseSettingForm::sigSearchReady);
        m_page->ResetDevices();
        Manager()->StartSearch();
        return ready.wait(30000);
    }

    QTableWidget* Table() { return m_page->template findChild<QTableWidget*>(QStringLiteral("m_setTable")); }
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTableWidget* table = Table();
        const QRect cell = table->visualRect(table->model()->index(row, 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    int RowOf(const std::string& mac)
    {
        const QList<QTableWidgetItem*> items = Table()->findItems(QString::fromStdString(mac), Qt::MatchExactly);
        return items.isEmpty() ? -1 : items.first()->row();
    }

    std::unique_ptr<Page> m_page;
};
