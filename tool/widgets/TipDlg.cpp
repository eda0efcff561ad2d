/*
 * Runs a timed, modal message box: Exec starts a close timer, blocks in exec and stops the timer
 * again, while the timer's tick hides the dialog, which ends the modal loop.
 */
#include "TipDlg.h"

#include <QTimerEvent>

#include "TimerId.h"
#include "ToolTimings.h"
#include "UiFont.h"

TipDlg::TipDlg(QWidget* parent) : QDialog(parent)
{
    m_ui.setupUi(this);
    // Until this is set, Retranslate does nothing, since the form's widgets do not exist yet.
    m_formReady = true;
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("background-color:#000000"));
    setWindowOpacity(0.73);
    m_ui.m_lableText->setWordWrap(true);
}

TipDlg::~TipDlg() { ::StopTimer(*this, m_timerId); }

void TipDlg::SetText(const QString& text)
{
    m_ui.m_lableText->setFont(UiFont(18));
    m_ui.m_lableText->setStyleSheet(QStringLiteral("color:#ffffff"));
    // Plain text: any markup in the text is shown as written, not rendered.
    m_ui.m_lableText->setTextFormat(Qt::PlainText);
    m_ui.m_lableText->setText(text);
}

int TipDlg::Exec()
{
    setFixedSize(400, 160);
    ::StopTimer(*this, m_timerId);
    m_timerId = startTimer(CurrentToolTimings().messageBoxClose, Qt::CoarseTimer);
    const int result = exec();
    // Closed by the user before the timer fired.
    ::StopTimer(*this, m_timerId);
    return result;
}

void TipDlg::Retranslate()
{
    if (m_formReady) {
        m_ui.retranslateUi(this);
    }
}

void TipDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QDialog::timerEvent(event);
        return;
    }
    hide(); // ends the modal loop of Exec
    ::StopTimer(*this, m_timerId);
}

int ShowMessageBox(QWidget* parent, const QString& text)
{
    // On the stack: after Exec returns, its destructor stops any timer left.
    TipDlg tip(parent);
    tip.SetText(text);
    return tip.Exec();
}
