/*
 * Shows a camera's state as a fixed image in a small label, or as the restart animation, which
 * starts at construction and keeps running whatever the label shows; SetState picks one by value.
 */
#include "QCameraConnectedStateWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPixmap>

#include "CameraIconState.h"

QCameraConnectedStateWidget::QCameraConnectedStateWidget(int state, QWidget* parent)
    : QWidget(parent),
      m_label(new QLabel(this)),
      m_movie(new QMovie(QStringLiteral(":/state/reboot"), QByteArray(), this)),
      m_layout(new QHBoxLayout(this))
{
    // Kept small, borderless and transparent so that only the icon shows in the table cell.
    m_label->setMaximumSize(30, 20);
    m_label->setStyleSheet(QStringLiteral("border:none"));
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    m_movie->start();
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_label);
    SetState(state);
}

QCameraConnectedStateWidget::~QCameraConnectedStateWidget() = default;

void QCameraConnectedStateWidget::SetState(int state)
{
    // setPixmap and setMovie each replace what the label showed before.
    switch (state) {
    case CAMERA_ICON_CONNECTED: m_label->setPixmap(QPixmap(QStringLiteral(":/state/connected"))); break;
    case CAMERA_ICON_UNCONNECT: m_label->setPixmap(QPixmap(QStringLiteral(":/state/unconnect"))); break;
    case CAMERA_ICON_DIFF: m_label->setPixmap(QPixmap(QStringLiteral(":/state/diff"))); break;
    default: m_label->setMovie(m_movie); break;
    }
}
