/*
 * Swaps the upgrade overlay's text while a stop is pending and images still go out: StopAsked and
 * ImageSending update the state, and Update changes the text only when the shown state flips,
 * saving the earlier text so it can be restored.
 */
#include "UpgradeStopNotice.h"

#include <QCoreApplication>

#include <utility>

#include "UpgradeWaittingForm.h"

QString SendingWhileClosingText()
{
    return QCoreApplication::translate("SetUpgradeForm",
                                       "The firmware is being sent. The window closes when it has been sent.");
}

UpgradeStopNotice::UpgradeStopNotice(UpgradeWaittingForm& overlay) : QObject(&overlay), m_overlay(overlay)
{
    // Queued to itself, so that notices from upload threads run in the GUI thread.
    connect(this, &UpgradeStopNotice::SigImageSending, this, &UpgradeStopNotice::ImageSending, Qt::QueuedConnection);
}

std::function<void()> UpgradeStopNotice::Begin(std::function<void()> stopWork)
{
    m_stopAsked = false;
    m_sending = 0;
    m_shown = false;
    return [this, stopWork = std::move(stopWork)] {
        stopWork();
        StopAsked();
    };
}

void UpgradeStopNotice::StopAsked()
{
    m_stopAsked = true;
    Update();
}

void UpgradeStopNotice::PostImageSending(bool began) { emit SigImageSending(began); }

void UpgradeStopNotice::ImageSending(bool began)
{
    // A counter, since uploads may overlap: with two going out, the text comes back only after
    // both have ended.
    m_sending += began ? 1 : -1;
    Update();
}

void UpgradeStopNotice::Update()
{
    const bool show = m_stopAsked && m_sending > 0;
    if (show == m_shown) {
        return;
    }
    m_shown = show;
    if (show) {
        m_textBefore = m_overlay.Text();
        m_overlay.SetText(SendingWhileClosingText());
    } else {
        m_overlay.SetText(m_textBefore);
    }
}
