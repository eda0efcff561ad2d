/*
 * Shows a batch's progress as a modal overlay sized to the main window. SetText and AppendText
 * build the text from lines joined by m_separator, and paintEvent splits it back and draws the
 * lines one under another, with a row of dots below while running. Finish stops the dots and
 * starts a single-shot timer that hides the prompt. ShowPrompt cancels a pending hide before
 * showing the prompt again.
 */
#include "BatchPromptDlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMainWindow>
#include <QPainter>

#include "ConfigManager.h"
#include "OverlayPainting.h"
#include "ToolTimings.h"
#include "UiFont.h"

namespace {

// The window the prompt covers: the program's main window once it is set up,
// else the window that holds the prompt's owner.
QWidget* CoveredWindow(QWidget* owner)
{
    // Only once ConfigManager has a main window is a top-level QMainWindow searched for.
    if (ConfigManager::GetInstance()->GetMainWindow() != nullptr) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMainWindow*>(widget) != nullptr) {
                return widget;
            }
        }
    }
    return owner == nullptr ? nullptr : owner->window();
}

} // namespace

BatchPromptDlg::BatchPromptDlg(QWidget& tab) : SearchingDlg(&tab), m_separator(tr("-_-"))
{
    setWindowModality(Qt::WindowModal);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &BatchPromptDlg::OnTimeOut);
}

BatchPromptDlg::~BatchPromptDlg() = default;

void BatchPromptDlg::SetText(const QString& text)
{
    m_text = text;
    update();
}

void BatchPromptDlg::AppendText(const QString& line)
{
    m_text += m_separator + line;
    update();
}

void BatchPromptDlg::ShowPrompt()
{
    m_hideTimer.stop();
    if (QWidget* window = CoveredWindow(parentWidget())) {
        setGeometry(window->geometry());
    }
    Start();
    show();
}

void BatchPromptDlg::Finish()
{
    Stop();
    update();
    m_hideTimer.start(CurrentToolTimings().batchPromptLinger);
}

void BatchPromptDlg::OnTimeOut() { hide(); }

void BatchPromptDlg::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PaintStyledBackground(this, painter);
    painter.setPen(Qt::white);
    const QFont font = UiFont(15);
    painter.setFont(font);
    const int lineHeight = QFontMetrics(font).height();
    // Text starts 100 px left of and 60 px above the centre; the dots sit 85 px further right,
    // below the last line.
    const int x = static_cast<int>(width() * 0.5 - 100);
    int y = static_cast<int>(height() * 0.5 - 60);
    // KeepEmptyParts keeps an empty line's place in the layout.
    for (const QString& line : m_text.split(m_separator, Qt::KeepEmptyParts)) {
        painter.drawText(x, y, line);
        y += lineHeight;
    }
    if (!IsRunning()) {
        return;
    }
    for (int i = 0; i < kDotCount; ++i) {
        // Dot i is blue when i <= m_count; with m_count 2, the first three dots are blue.
        painter.fillRect(x + 85 + 17 * i, y, 5, 5, i <= m_count ? Qt::blue : Qt::white);
    }
}
