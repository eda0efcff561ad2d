#pragma once

#include <QLabel>

class QEvent;
class QKeyEvent;
class QMouseEvent;

// The black area a live stream draws into through its native window. A double
// click shows it full screen and back; Escape always brings it back. Leaving
// or entering full screen gives the widget a new native window, which it
// announces with SigWindowChanged so that a stream can follow it.
class QVideoWidget : public QLabel {
    Q_OBJECT

public:
    explicit QVideoWidget(QWidget* parent = nullptr);

    // Keeps left, top and width and makes the height width * 9 / 16.
    void KeepSixteenByNine();
    bool IsFullScreen() const { return m_fullScreen; }

signals:
    // The native window changed; the new one is internalWinId(), 0 while there is none.
    void SigWindowChanged();

protected:
    bool event(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BackIntoTab();

    bool m_fullScreen = false;
};
