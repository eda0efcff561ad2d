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

// Shows `text` in the message box, with `parent` (or none) as its owner, and
// returns when the box has closed. The text is always plain: camera text is
// never read as markup.
int ShowMessageBox(QWidget* parent, const QString& text);
