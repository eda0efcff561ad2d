#pragma once

#include <QDialog>

#include "ITranslatorWidget.h"
#include "ui_TipDlg.h"

// The program's message box: black, frameless and 73 % opaque, one white text,
// modal, and it closes itself after a while (5 s, CurrentToolTimings()).
class TipDlg : public QDialog, public ITranslatorWidget {
    Q_OBJECT

public:
    explicit TipDlg(QWidget* parent = nullptr);
    ~TipDlg() override;

    void SetText(const QString& text);
    // Runs the box modally until it closes itself or the user closes it.
    int Exec();

    void Retranslate() override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    Ui_TipDlg m_ui;
    int m_timerId = 0;
    bool m_formReady = false;
};
