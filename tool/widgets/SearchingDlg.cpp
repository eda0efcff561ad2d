/*
 * Runs a busy overlay whose timer moves a row of dots: each tick advances the count of blue dots,
 * and paintEvent redraws background, text and dots from it. Start and Stop share the one timer id,
 * and a close is refused while it is set.
 */
#include "SearchingDlg.h"

#include <QCloseEvent>
#include <QPainter>
#include <QTimerEvent>

#include "OverlayPainting.h"
#include "TimerId.h"
#include "ToolTimings.h"
#include "UiFont.h"

SearchingDlg::SearchingDlg(QWidget* parent) : QWidget(parent), m_text(tr("Searching..."))
{
    m_ui.setupUi(this);
    // The form's empty child would take the black background too and cover
    // the dots, which are painted on this widget beneath it.
    m_ui.m_testWidget->hide();
    setStyleSheet(QStringLiteral("background-color:#000000"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowOpacity(0.73);
    m_count = 0;
}

SearchingDlg::~SearchingDlg() { Stop(); }

void SearchingDlg::SetText(const QString& text) { m_text = text; }

void SearchingDlg::Start()
{
    // Stops any earlier timer first, so that a repeated Start leaves only one running.
    Stop();
    m_timerId = startTimer(CurrentToolTimings().busyDotsStep, Qt::CoarseTimer);
}

void SearchingDlg::Stop() { ::StopTimer(*this, m_timerId); }

void SearchingDlg::closeEvent(QCloseEvent* event)
{
    if (IsRunning()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void SearchingDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // Wraps at kDotCount: 7 goes back to 0, so one blue dot shows again.
    m_count = (m_count + 1) % kDotCount;
    update();
}

void SearchingDlg::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PaintStyledBackground(this, painter);
    painter.setPen(Qt::white);
    painter.setFont(UiFont(15));
    const int x = static_cast<int>(width() * 0.5 - 50);
    const int y = static_cast<int>(height() * 0.5 - 60);
    painter.drawText(x, y, m_text);
    for (int i = 0; i < kDotCount; ++i) {
        // Dots 17 px apart, starting 15 px left of the text; with m_count 2, dots 0 to 2 are blue.
        painter.fillRect(x - 15 + 17 * i, y + 20, 5, 5, i <= m_count ? Qt::blue : Qt::white);
    }
}
