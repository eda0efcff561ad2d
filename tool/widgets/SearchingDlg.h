#pragma once

#include <QString>
#include <QWidget>

#include "ui_SearchingDlg.h"

// The busy overlay over the main window during searches and logins: a white
// text above a row of 8 running dots on black, 73 % opaque. Its text is set by
// its owner, so it has no translations of its own to re-apply.
class SearchingDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDotCount = 8;

    explicit SearchingDlg(QWidget* parent = nullptr);
    ~SearchingDlg() override;

    void SetText(const QString& text);
    // Starts and stops moving the dots (one step every 500 ms).
    void Start();
    void Stop();
    // The dots run: the work under the overlay is not over.
    bool IsRunning() const { return m_timerId != 0; }

protected:
    // A close by the window manager or Alt+F4 while the dots run: the work
    // under way is not over, so the overlay stays. Once they have stopped
    // the close dismisses it.
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    Ui_SearchingDlg m_ui;
    QString m_text;
    int m_timerId = 0;
    int m_count = 0; // the last blue dot, 0 to 7
};
