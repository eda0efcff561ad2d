#include "ModalWindows.h"

#include <QApplication>
#include <QWidget>

#include "SearchingDlg.h"
#include "UpgradeWaittingForm.h"
#include "WorkInFlight.h"

QWidget* ModalInFront(const QWidget* window)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal == window ? nullptr : modal;
}

bool IsOverlay(const QWidget* modal)
{
    // The batch prompts are busy overlays too.
    return qobject_cast<const SearchingDlg*>(modal) != nullptr ||
           qobject_cast<const UpgradeWaittingForm*>(modal) != nullptr;
}

bool CoversWork(const QWidget* modal)
{
    if (!IsOverlay(modal)) {
        return false;
    }
    if (WorkInFlight::Instance().Count() > 0) {
        return true;
    }
    // A search is no work in flight of its own: its busy overlay's dots say it runs.
    if (const auto* busy = qobject_cast<const SearchingDlg*>(modal)) {
        return busy->IsRunning();
    }
    return qobject_cast<const UpgradeWaittingForm*>(modal)->IsRunning();
}

bool AnyOverlayShown()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && IsOverlay(window)) {
            return true;
        }
    }
    return false;
}
