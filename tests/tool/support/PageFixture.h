#pragma once

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

#include "BaseSettingForm.h"
#include "FakeCameras.h"
#include "PageCycle.h"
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
        SetToolTimings(ShortPageTimings());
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
        ASSERT_NO_FATAL_FAILURE(
            OpenPageOf(*m_page, QSize(1033, 652), QString::fromLatin1(kUser), QString::fromLatin1(kPassword)));
    }
    void ClosePage() { ClosePageOf(m_page); }

    // Cameras 0 to count-1, each changed by `edit` (given its number) first.
    void AddCameras(int count, const std::function<void(int, fakesdk::CameraSpec&)>& edit = {})
    {
        AddNumberedCameras(count, edit);
    }
    // One search cycle as the main window runs it: reset, search, wait for the rows.
    bool Search() { return SearchOn(*m_page); }

    QTableWidget* Table() { return m_page->template findChild<QTableWidget*>(QStringLiteral("m_setTable")); }
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { ClickTableRow(Table(), row, modifiers); }
    int RowOf(const std::string& mac)
    {
        const QList<QTableWidgetItem*> items = Table()->findItems(QString::fromStdString(mac), Qt::MatchExactly);
        return items.isEmpty() ? -1 : items.first()->row();
    }

    std::unique_ptr<Page> m_page;
};
