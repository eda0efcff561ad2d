#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "BatchPromptDlg.h"
#include "DeviceSelection.h"
#include "IDevice.h"
#include "LateRelease.h"
#include "TablePageFixture.h"
#include "TipDlg.h"
#include "ToolTimings.h"

// A batch tab over the fake SDK: the device table page with multi-selection
// holds the found cameras (logged in as admin/secret), rows are selected by
// clicks, and the tab under test stands beside it.
class BatchTabFixture : public TablePageFixture {
protected:
    void SetUp() override
    {
        TablePageFixture::SetUp();
        ToolTimings timings = CurrentToolTimings();
        timings.batchPromptLinger = std::chrono::milliseconds(30);
        SetToolTimings(timings);
    }

    // `count` cameras found and logged in, on a shown page.
    void FindCameras(int count, const std::function<void(int, fakesdk::CameraSpec&)>& edit = {})
    {
        AddCameras(count, edit);
        ASSERT_NO_FATAL_FAILURE(OpenPage(7));
        ASSERT_TRUE(Search());
    }

    // Selects the rows by clicks, in this order.
    void SelectRows(const std::vector<int>& rows)
    {
        for (int row : rows) {
            ClickRow(row);
        }
    }

    // The selected cameras' MACs in the selection's order, the order a batch
    // works in.
    static std::vector<std::string> SelectionMacs()
    {
        std::vector<std::string> macs;
        for (IDevice* device : DeviceSelection::GetInstance()->Devices()) {
            macs.push_back(device->GetMAC());
        }
        return macs;
    }

    static void Show(QWidget& tab)
    {
        tab.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    }

    template <typename T>
    static T* Child(QWidget& tab, const char* name)
    {
        T* child = tab.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    static void ClickButton(QWidget& tab, const char* name)
    {
        QTest::mouseClick(Child<QPushButton>(tab, name), Qt::LeftButton);
    }

    // The one progress prompt among the windows (the tab under test owns it).
    static BatchPromptDlg* Prompt()
    {
        BatchPromptDlg* found = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* prompt = qobject_cast<BatchPromptDlg*>(window)) {
                EXPECT_EQ(found, nullptr) << "more than one prompt";
                found = prompt;
            }
        }
        return found;
    }

    // Waits until the prompt has ended its batch and hidden itself again.
    static bool WaitForPromptGone(int timeoutMs = 20000)
    {
        return QTest::qWaitFor(
            [] {
                BatchPromptDlg* prompt = Prompt();
                return prompt != nullptr && !prompt->IsRunning() && !prompt->isVisible();
            },
            timeoutMs);
    }

    // The prompt's lines as they stand.
    static QStringList PromptLines()
    {
        BatchPromptDlg* prompt = Prompt();
        return prompt == nullptr ? QStringList() : prompt->Text().split(prompt->Separator());
    }

    // The camera calls of these operations and the workers' waits, in log
    // order, each as "object op args".
    static std::vector<std::string> Schedule(std::initializer_list<const char*> ops)
    {
        const std::set<std::string> wanted(ops.begin(), ops.end());
        std::vector<std::string> schedule;
        for (const fakesdk::Call& call : fakesdk::Calls()) {
            if (call.op == "Wait" || wanted.count(call.op) != 0) {
                schedule.push_back(call.object + " " + call.op + " " + call.args);
            }
        }
        return schedule;
    }
};

// Records the text of every message box shown while it lives.
class MessageCatcher {
public:
    MessageCatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* tip = qobject_cast<TipDlg*>(window);
                if (tip != nullptr && tip->isVisible()) {
                    const QString text = tip->findChild<QLabel*>()->text();
                    if (m_texts.isEmpty() || m_texts.last() != text) {
                        m_texts << text;
                    }
                }
            }
        });
        m_timer.start(5);
    }
    const QStringList& Texts() const { return m_texts; }

private:
    QTimer m_timer;
    QStringList m_texts;
};
