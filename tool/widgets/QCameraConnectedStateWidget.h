#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMovie;

// The state cell of a device row: an image for connected, not connected and
// other-subnet cameras, the running restart animation otherwise.
class QCameraConnectedStateWidget : public QWidget {
    Q_OBJECT

public:
    explicit QCameraConnectedStateWidget(int state, QWidget* parent = nullptr);
    ~QCameraConnectedStateWidget() override;

    // A CameraIconState; values beyond CAMERA_ICON_DIFF show the animation.
    void SetState(int state);

private:
    QLabel* m_label;
    QMovie* m_movie; // runs from construction to destruction
    QHBoxLayout* m_layout;
};
