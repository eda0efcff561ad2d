#pragma once

#include "CameraCalls.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>

#include "Linguaset.h"
#include "SettingTabManager.h"
#include "TablePageFixture.h"
#include "TipDlg.h"

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// The texts of every message box shown while `action` runs. Each box closes
// itself (after 100 ms with the fixture's timings).
inline QStringList MessagesDuring(const std::function<void()>& action)
{
    QStringList texts;
    QList<TipDlg*> seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* tip = qobject_cast<TipDlg*>(window);
            if (tip != nullptr && tip->isVisible() && !seen.contains(tip)) {
                seen << tip;
                texts << tip->findChild<QLabel*>(QStringLiteral("m_lableText"))->text();
            }
        }
    });
    poll.start();
    action();
    poll.stop();
    return texts;
}

// A settings tab shown on its own beside the device-table page, which finds
// and logs in to the cameras; the tab receives a camera as the registry gives
// it one when a row is chosen.
template <typename Tab>
class TabFixture : public TablePageFixture {
protected:
    void TearDown() override
    {
        m_tab.reset();
        Linguaset::GetInstance()->TranslationLan(0);
        TablePageFixture::TearDown();
    }

    void OpenTab(int width, int height)
    {
        m_tab = std::make_unique<Tab>(nullptr);
        m_tab->resize(width, height);
        m_tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_tab.get()));
    }

    // The registry hands the camera to the tab under `id`, as the page does.
    static void SelectForTab(IDevice* device, int id)
    {
        SettingTabManager::GetInstance()->SetCurrentDevice(device);
        SettingTabManager::GetInstance()->SwitchTab(id);
    }

    template <typename Widget>
    Widget* Child(const char* name)
    {
        auto* widget = m_tab->template findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Replaces the field's text as a user does: select all, then type.
    void TypeInto(const char* name, const QString& text)
    {
        QLineEdit* edit = Child<QLineEdit>(name);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // A click, and the camera call it started (if any) through to its result.
    void ClickOn(const char* name)
    {
        QTest::mouseClick(Child<QPushButton>(name), Qt::LeftButton);
        WaitForCameraCalls();
    }

    std::unique_ptr<Tab> m_tab;
};
