#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class QTableWidget;
class RDMainWindowForm;

// One row of the device table as the user sees it.
struct ShownRow {
    int row = -1;
    QString model;
    QString mac;
    QString ip;
    QString state;   // "connected", "unconnect", "diff", "reboot" or "" (no cell)
    QString version; // firmware and video standard: batch page only
    QString format;
};

// The rows one per line, for test failures.
std::string DescribeRows(const std::vector<ShownRow>& rows);

// Message boxes the program showed, in order, read while they were up (a box
// runs its own modal loop and closes itself, so it is watched on a timer).
class MessageWatch : public QObject {
public:
    MessageWatch();
    const QStringList& Texts() const { return m_texts; }
    void Clear() { m_texts.clear(); }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QStringList m_texts;
    std::vector<QPointer<QWidget>> m_seen;
};

// The real main window, driven as a user drives it: by object names, mouse
// clicks and key presses.
class ProgramWindow {
public:
    ProgramWindow();
    ~ProgramWindow();

    // What main() does: build the window, show it, start the first search.
    // Waits until the search and the logins after it have ended.
    bool Start();
    // Closes it with the caption's close button, then destroys it as main() does.
    void CloseAndDestroy();

    QWidget& Window();
    // The widget of that name that is shown now (tabs reuse names such as
    // "m_applyBtn"), else the first one of that name.
    template <class T = QWidget>
    T* Find(const char* objectName)
    {
        const QList<T*> all = Window().findChildren<T*>(QString::fromLatin1(objectName));
        for (T* w : all) {
            if (w->isVisible()) {
                return w;
            }
        }
        return all.isEmpty() ? nullptr : all.first();
    }

    void Click(const char* buttonName);
    void Click(QAbstractButton* button);
    // Replaces the text of a line edit by typing: select all, then the keys.
    void Type(const char* lineEditName, const QString& text);

    // Types the account into the login fields and presses "Connect"; waits for
    // the logins to end.
    bool Login(const QString& user, const QString& password);
    // Presses "Refresh"; waits for the search and the logins to end.
    bool Search();

    // While the busy overlay is up nothing may be clicked: waits until it is gone.
    bool WaitUntilIdle(std::chrono::milliseconds limit = std::chrono::milliseconds(60000));

    // The device table of the page shown now.
    QTableWidget* Table();
    std::vector<ShownRow> Rows();
    ShownRow RowOf(const QString& mac);
    bool ClickRow(const QString& mac);

    // The window's pixels as the X server holds them (native child windows,
    // such as the video, included).
    QImage Grab();
    QImage Grab(QWidget& widget);
    QString SaveScreenshot(const QString& name);
    // The screen over the window: what the user sees there, the overlays and
    // prompts that are windows of their own included.
    QImage GrabAsShown();
    QString SaveScreenshotAsShown(const QString& name);

    MessageWatch& Messages() { return m_messages; }

    // Where a step that cannot be done (no such widget, a hidden button) is
    // reported; standard error unless a test says otherwise.
    void OnFailure(std::function<void(const std::string&)> report) { m_report = std::move(report); }

private:
    void Fail(const std::string& what);

    std::function<void(const std::string&)> m_report;
    std::unique_ptr<RDMainWindowForm> m_window;
    MessageWatch m_messages;
};

// Runs the event loop until done() holds or the time is up; done() at the end.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
