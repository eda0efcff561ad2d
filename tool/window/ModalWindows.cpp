#include "ModalWindows.h"

#include <QApplication>
#include <QWidget>

#include "SearchingDlg.h"
#include "UpgradeWaittingForm.h"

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

bool AnyOverlayShown()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && IsOverlay(window)) {
            return true;
        }
    }
    return false;
}
