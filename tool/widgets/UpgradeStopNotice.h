#pragma once

#include <QObject>
#include <QString>

#include <functional>

class UpgradeWaittingForm;

// The upgrade overlay's text once a close or a Refresh has asked an upgrade
// to stop while an image is still on its way: the transfer is not cut off.
QString SendingWhileClosingText();

// What the upgrade overlay says about a stop: the text above while a stop has
// been asked and an image is going out, the overlay's earlier text again once
// none is. The upload threads report through PostImageSending; the rest is
// GUI thread only.
class UpgradeStopNotice : public QObject {
    Q_OBJECT

public:
    explicit UpgradeStopNotice(UpgradeWaittingForm& overlay);

    // A new upgrade starts under the overlay: no stop yet, nothing going out.
    // Returns what a close or a Refresh calls to stop it: `stopWork`, then
    // the overlay's side of the stop.
    std::function<void()> Begin(std::function<void()> stopWork);
    // From any thread: an image began (or ended) going out. Queued, so that
    // the notices of one thread arrive in their order.
    void PostImageSending(bool began);

signals:
    // PostImageSending's hand-over to the GUI thread.
    void SigImageSending(bool began);

private:
    void StopAsked();
    void ImageSending(bool began);
    void Update();

    UpgradeWaittingForm& m_overlay;
    bool m_stopAsked = false;
    int m_sending = 0;
    bool m_shown = false;
    QString m_textBefore;
};
