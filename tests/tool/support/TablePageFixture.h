#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

#include "ComboKeys.h"
#include "DeviceLists.h"
#include "FakeCameras.h"
#include "PageCycle.h"
#include "RebootThread.h"
#include "StateCellProbe.h"
#include "TablePage.h"
#include "ToolTimings.h"

// A shown device-table page over the fake SDK, registered as the search
// listener and logging in as admin/secret, with short watcher timings. Every
// case ends as the program does: the page resets its devices before the SDK goes.
class TablePageFixture : public ::testing::Test {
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

    void OpenPage(int columns = 5)
    {
        m_page = std::make_unique<TablePage>(columns);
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

    QTableWidget* Table() { return m_page->findChild<QTableWidget*>(QStringLiteral("m_setTable")); }
    QPushButton* Button(const char* name) { return m_page->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QString PageText() { return m_page->findChild<QLabel*>(QStringLiteral("m_lblPage"))->text(); }
    QComboBox* Combo(const char* name) { return m_page->findChild<QComboBox*>(QString::fromLatin1(name)); }

    void Click(const char* button) { QTest::mouseClick(Button(button), Qt::LeftButton); }
    void ClickRow(int row) { ClickTableRow(Table(), row); }

    // The MAC texts of the rows that hold a camera, top to bottom.
    QStringList ShownMacs()
    {
        QStringList macs;
        for (int row = 0; row < Table()->rowCount(); ++row) {
            if (const QTableWidgetItem* item = Table()->item(row, 3)) {
                macs << item->text();
            }
        }
        return macs;
    }

    QCameraConnectedStateWidget* StateCell(int row)
    {
        return qobject_cast<QCameraConnectedStateWidget*>(Table()->cellWidget(row, 1));
    }

    int RowOf(const std::string& mac)
    {
        const QList<QTableWidgetItem*> items = Table()->findItems(QString::fromStdString(mac), Qt::MatchExactly);
        return items.isEmpty() ? -1 : items.first()->row();
    }

    std::unique_ptr<TablePage> m_page;
};
