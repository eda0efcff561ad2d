#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "ConfigManager.h"
#include "PageFixture.h"
#include "SameNetSegmentForm.h"
#include "SettingForm.h"
#include "SettingTabManager.h"
#include "CameraCalls.h"
#include "TipRecorder.h"

// The single-device page over the fake SDK (PageFixture), shown as the main
// window shows it: its current tab switched to, the local address of the
// last search set.
class SinglePageFixture : public PageFixture<SettingForm> {
protected:
    static constexpr const char* kLocalIp = "169.254.0.100";

    void SetUp() override
    {
        PageFixture::SetUp();
        ConfigManager::GetInstance()->SetLocalIP(kLocalIp);
    }

    void OpenPage()
    {
        ShowPage(std::make_unique<SettingForm>());
        if (m_page != nullptr) {
            m_page->ShowCurrentTab();
        }
    }

    template <typename T>
    T* Find(const char* name)
    {
        // The other-subnet tab reuses some of the container's object names:
        // the container and its tabs come first.
        auto* container = m_page->findChild<SameNetSegmentForm*>();
        T* widget = container == nullptr ? nullptr : container->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            widget = m_page->findChild<T*>(QString::fromLatin1(name));
        }
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }

    // A click, and the camera call it started (if any) through to its result.
    void Click(const char* button)
    {
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
        WaitForCameraCalls();
    }
    void ClickBox(const char* box)
    {
        QCheckBox* check = Find<QCheckBox>(box);
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(10, check->height() / 2));
    }
    // Replaces the edit's text as a user does: select all, then type (or erase).
    void Type(const char* edit, const QString& text)
    {
        QLineEdit* line = Edit(edit);
        QTest::mouseClick(line, Qt::LeftButton);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            QTest::keyClick(line, Qt::Key_Backspace);
        }
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(line, c.toLatin1());
            } else { // a letter no key of the test keyboard has
                QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }

    bool IsRed(const char* edit)
    {
        return Edit(edit)->styleSheet().startsWith(QStringLiteral("color: rgb(255, 0, 0);"));
    }
    bool IsBlack(const char* edit)
    {
        return Edit(edit)->styleSheet().startsWith(QStringLiteral("color: rgb(0, 0, 0);"));
    }

    BaseSettingTab* CurrentTab() { return SettingTabManager::GetInstance()->CurrentTab(); }
};
