#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

class QWidget;

// The window manager's close of the main window, and a click on the window's
// own close button, while a modal window of the program blocks it; and the
// window manager's close of an overlay or prompt itself (Alt+F4 on it), which
// is a close of the program too while the overlay covers work (ModalWindows.h). Qt drops input to a window that a modal
// window blocks before the window sees it, and those windows must stay modal;
// so on X11 these are taken here and handed to `userClose`, which keeps the
// close until the modal window allows it (ModalWindows.h). Elsewhere, and
// while no modal window blocks the window, Qt's own path stays.
class BlockedCloseFilter : public QAbstractNativeEventFilter {
public:
    BlockedCloseFilter(QWidget* window, std::function<void()> userClose);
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
    std::function<void()> m_userClose;
    QWidget* m_closeButton = nullptr;
    std::uint32_t m_protocolsAtom = 0;
    std::uint32_t m_deleteAtom = 0;
    // The XInputExtension's major opcode, 0 without it: Qt takes the mouse
    // through XInput 2 where the server has it, and then no core button
    // events come.
    std::uint8_t m_inputOpcode = 0;
    bool m_pressedOnCloseButton = false;
};
