#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

class QWidget;

// The window manager's close of the main window, and a click on the window's
// own close button, while a busy or upgrade overlay covers it. Qt drops input
// to a window that a modal window blocks before the window sees it, and the
// overlays must stay modal; so on X11 both are taken here and handed to the
// window as a close of its own, which waits for the work in flight as any
// close does. Elsewhere, and while no overlay blocks the window, Qt's own path
// stays.
class BlockedCloseFilter : public QAbstractNativeEventFilter {
public:
    explicit BlockedCloseFilter(QWidget* window);
    // The caption's close button, a child of the window; until set, only the
    // window manager's close is taken.
    void SetCloseButton(QWidget* button) { m_closeButton = button; }
    ~BlockedCloseFilter() override;
    BlockedCloseFilter(const BlockedCloseFilter&) = delete;
    BlockedCloseFilter& operator=(const BlockedCloseFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

private:
    bool CloseRequested(const void* message) const;
    bool CloseButtonClicked(const void* message);
    bool OnCloseButton(std::uint32_t window, int rootX, int rootY) const;

    QWidget* m_window;
    QWidget* m_closeButton = nullptr;
    std::uint32_t m_protocolsAtom = 0;
    std::uint32_t m_deleteAtom = 0;
    // The XInputExtension's major opcode, 0 without it: Qt takes the mouse
    // through XInput 2 where the server has it, and then no core button
    // events come.
    std::uint8_t m_inputOpcode = 0;
    bool m_pressedOnCloseButton = false;
};
