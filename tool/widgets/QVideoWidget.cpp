#include "QVideoWidget.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

QVideoWidget::QVideoWidget(QWidget* parent) : QLabel(parent, Qt::WindowFlags())
{
    setStyleSheet(QStringLiteral("background:black"));
    // The stream needs a native window of this area only; by default Qt would
    // also turn every ancestor, and their siblings, into native windows.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
}

void QVideoWidget::KeepSixteenByNine()
{
    const QRect now = geometry();
    setGeometry(now.left(), now.top(), now.width(), now.width() * 9 / 16);
}

bool QVideoWidget::event(QEvent* event)
{
    // Changing the window flags destroys the native window and makes another.
    if (event->type() == QEvent::WinIdChange) {
        emit SigWindowChanged();
    }
    return QLabel::event(event);
}

void QVideoWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    const bool toFullScreen = !m_fullScreen;
    if (toFullScreen) {
        setWindowFlags(Qt::Dialog);
        showFullScreen();
    } else {
        BackIntoTab();
    }
    m_fullScreen = toFullScreen;
}

void QVideoWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QLabel::keyPressEvent(event);
        return;
    }
    BackIntoTab();
    m_fullScreen = false;
}

void QVideoWidget::BackIntoTab()
{
    setWindowFlags(Qt::SubWindow);
    show();
    KeepSixteenByNine();
}
