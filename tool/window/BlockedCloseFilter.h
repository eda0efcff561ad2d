#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

class QWidget;

// The window manager's close of the main window while a busy or upgrade
// overlay covers it. Qt drops the close of a window that a modal window blocks
// before the window sees it, and the overlays must stay modal; so on X11 the
// close request of the window is taken here and handed to the window as a
// close of its own, which waits for the work in flight as any close does.
// Elsewhere, and while no overlay blocks the window, Qt's own path stays.
class BlockedCloseFilter : public QAbstractNativeEventFilter {
public:
    explicit BlockedCloseFilter(QWidget* window);
    ~BlockedCloseFilter() override;
    BlockedCloseFilter(const BlockedCloseFilter&) = delete;
    BlockedCloseFilter& operator=(const BlockedCloseFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

private:
    QWidget* m_window;
    std::uint32_t m_protocolsAtom = 0;
    std::uint32_t m_deleteAtom = 0;
};
