#pragma once

#include "CameraCalls.h"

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

// The steps that every test of a device-table page runs over the fake SDK.

// Short watcher and message timings, so that a case does not sit out the program's.
inline ToolTimings ShortPageTimings()
{
    ToolTimings timings;
    timings.rebootWakePause = std::chrono::milliseconds(100);
    timings.rebootRequestGap = std::chrono::milliseconds(20);
    timings.messageBoxClose = std::chrono::milliseconds(100);
    return timings;
}

// Shows the page, logs in as the given user and registers it as the search listener.
inline void OpenPageOf(BaseSettingForm& page, QSize size, const QString& user, const QString& password)
{
    page.resize(size);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.SetLoginInfo(user, password);
    Manager()->RegisterResponser(&page);
}

// Ends as the program does: the page resets its devices before it and the SDK go.
template <typename Page>
void ClosePageOf(std::unique_ptr<Page>& page)
{
    if (page == nullptr) {
        return;
    }
    page->ResetDevices();
    Manager()->UnregisterResponser(page.get());
    page.reset();
    g_rebootThread.Stop();
    g_rebootThread.JoinWithoutLimit();
}

// Cameras 0 to count-1, each changed by `edit` (given its number) first.
inline void AddNumberedCameras(int count, const std::function<void(int, fakesdk::CameraSpec&)>& edit)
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
inline bool SearchOn(BaseSettingForm& page)
{
    QSignalSpy ready(&page, &BaseSettingForm::sigSearchReady);
    page.ResetDevices();
    Manager()->StartSearch();
    return ready.wait(30000);
}

// A click on the row's model cell, as a user picks a camera.
inline void ClickTableRow(QTableWidget* table, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QRect cell = table->visualRect(table->model()->index(row, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, cell.center());
    WaitForCameraCalls(); // a tab that takes the camera may ask it something
}
