#include "UpgradeWaittingForm.h"

#include <QCloseEvent>
#include <QPainter>
#include <QTimerEvent>

#include "OverlayPainting.h"
#include "TimerId.h"
#include "UiFont.h"

UpgradeWaittingForm::UpgradeWaittingForm(QWidget* parent) : QWidget(parent)
{
    m_ui.setupUi(this);
    m_formReady = true;
    setStyleSheet(QStringLiteral("background-color:#000000"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowOpacity(0.73);
    m_count = 0;
    m_ui.m_pushButtonOK->hide();
    // While an upgrade runs nothing reaches the window beneath: a search, a
    // login or a page switch would take the camera away from the upload.
    setWindowModality(parent == nullptr ? Qt::ApplicationModal : Qt::WindowModal);
    connect(m_ui.m_pushButtonOK, &QPushButton::clicked, this, &UpgradeWaittingForm::OnOKBtnClicked);
}

UpgradeWaittingForm::~UpgradeWaittingForm() { ::StopTimer(*this, m_timerId); }

void UpgradeWaittingForm::Start(int totalMs)
{
    m_running = true;
    ::StopTimer(*this, m_timerId);
    m_timerId = startTimer(totalMs / m_steps, Qt::CoarseTimer);
}

void UpgradeWaittingForm::SetText(const QString& text)
{
    m_ui.m_lableText->setFont(UiFont(15));
    m_ui.m_lableText->setStyleSheet(QStringLiteral("color:#ffffff"));
    m_ui.m_lableText->setText(text);
}

QString UpgradeWaittingForm::Text() const { return m_ui.m_lableText->text(); }

void UpgradeWaittingForm::Finish()
{
    m_running = false;
    m_count = 0;
    ::StopTimer(*this, m_timerId);
    repaint();
    m_ui.m_pushButtonOK->show();
}

void UpgradeWaittingForm::OnOKBtnClicked()
{
    m_ui.m_pushButtonOK->hide();
    hide();
}

void UpgradeWaittingForm::closeEvent(QCloseEvent* event)
{
    // Alt+F4 or the window manager's close: nothing while the upgrade runs;
    // once it has ended, what the OK button does.
    if (m_running) {
        event->ignore();
        return;
    }
    OnOKBtnClicked();
    QWidget::closeEvent(event);
}

void UpgradeWaittingForm::Retranslate()
{
    if (m_formReady) {
        m_ui.retranslateUi(this);
    }
}

void UpgradeWaittingForm::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    ++m_count;
    if (m_count < m_steps) {
        update();
    } else {
        ::StopTimer(*this, m_timerId); // the bar stays full, without a further repaint
    }
}

void UpgradeWaittingForm::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PaintStyledBackground(this, painter);
    if (m_count <= 0 || m_count >= m_steps) {
        return;
    }
    const int x = static_cast<int>(width() * 0.5 - 180);
    const int y = static_cast<int>(height() * 0.5 + 20);
    painter.fillRect(QRect(QPoint(x, y), QPoint(x + m_count - 1, y + 14)), Qt::blue);
    painter.fillRect(QRect(QPoint(x + m_count, y), QPoint(x + m_steps - 1, y + 14)), Qt::gray);
}
