#pragma once

#include <QString>
#include <QTimer>

#include "SearchingDlg.h"

// The progress prompt of a batch: lines of text separated by m_separator over
// the running dots while the batch runs, then the final lines, which stay
// ToolTimings::batchPromptLinger before the prompt hides itself (a close of it
// meanwhile dismisses it). The prompt is modal while it is up, so nothing else
// of the window can start meanwhile.
// Its owner is the batch tab that shows it: a prompt of no owner would be a
// window of its own, and the program would not end while it stays.
class BatchPromptDlg : public SearchingDlg {
    Q_OBJECT

public:
    explicit BatchPromptDlg(QWidget& tab);
    ~BatchPromptDlg() override;

    void SetText(const QString& text);
    void AppendText(const QString& line);
    // Covers the main window and starts the dots.
    void ShowPrompt();
    // Stops the dots and hides the prompt after the linger time.
    void Finish();

    const QString& Text() const { return m_text; }
    const QString& Separator() const { return m_separator; }

public slots:
    void OnTimeOut();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_separator;
    QTimer m_hideTimer; // a prompt shown again must not be hidden by the last batch's timer
};
