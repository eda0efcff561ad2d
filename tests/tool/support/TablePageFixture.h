#pragma once

#include "CameraCalls.h"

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
#include "PageFixture.h"
#include "RebootThread.h"
#include "StateCellProbe.h"
#include "TablePage.h"
#include "ToolTimings.h"

// The test page over the fake SDK (PageFixture), with helpers for its table.
class TablePageFixture : public PageFixture<TablePage> {
protected:
    void OpenPage(int columns = 5) { ShowPage(std::make_unique<TablePage>(columns)); }

    QPushButton* Button(const char* name) { return m_page->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QString PageText() { return m_page->findChild<QLabel*>(QStringLiteral("m_lblPage"))->text(); }
    QComboBox* Combo(const char* name) { return m_page->findChild<QComboBox*>(QString::fromLatin1(name)); }

    // A click, and the camera call it started (if any) through to its result.
    void Click(const char* button)
    {
        QTest::mouseClick(Button(button), Qt::LeftButton);
        WaitForCameraCalls();
    }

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
};
