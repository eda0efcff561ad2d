/*
 * Drives the program's real main window through Qt Test as a user would. Start builds and shows
 * the window and runs its first search. Click, Type, Login and Search then find widgets by object
 * name through Find and send mouse and key events to them. Each step that starts work waits in
 * WaitUntilIdle, which polls the busy overlay until it hides while WaitUntil keeps the event loop
 * running. Rows reads the device table of the current page into ShownRow values, which RowOf and
 * ClickRow search by MAC. MessageWatch polls top-level widgets on a timer to record each message
 * box's text, and Grab and GrabAsShown read the pixels back from the X server.
 */
#include "ProgramWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <cstdio>

#include "QCameraConnectedStateWidget.h"
#include "RDMainWindowForm.h"
#include "Screenshots.h"
#include "SearchingDlg.h"
#include "StateCellProbe.h"
#include "TipDlg.h"

namespace {

// Column indexes of the device table that Rows reads; column 0 is never read.
constexpr int kStateColumn = 1;
constexpr int kModelColumn = 2;
constexpr int kMacColumn = 3;
constexpr int kIpColumn = 4;
constexpr int kVersionColumn = 5;
constexpr int kFormatColumn = 6;

// Returns "reboot" while the cell animates, else the first of the three state images it shows,
// else "?". A widget that is not a state cell, or null, gives an empty string.
QString StateOf(QWidget* cellWidget)
{
    auto* cell = qobject_cast<QCameraConnectedStateWidget*>(cellWidget);
    if (cell == nullptr) {
        return QString();
    }
    if (ShowsAnimation(*cell)) {
        return QStringLiteral("reboot");
    }
    // Each resource path is ":/state/" plus the name, for example ":/state/diff", so the name
    // returned is the image's own name.
    for (const char* name : {"connected", "unconnect", "diff"}) {
        if (ShowsImage(*cell, (std::string(":/state/") + name).c_str())) {
            return QString::fromLatin1(name);
        }
    }
    return QStringLiteral("?");
}

// A cell with no item gives empty text rather than a null dereference; Rows relies on this to skip
// blank rows.
QString CellText(QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item != nullptr ? item->text() : QString();
}

} // namespace

// Each row becomes one line that starts with a newline and two spaces, with single spaces between
// the fields. An empty vector gives an empty string.
std::string DescribeRows(const std::vector<ShownRow>& rows)
{
    std::string text;
    for (const ShownRow& r : rows) {
        text += "\n  " + r.model.toStdString() + " " + r.mac.toStdString() + " " + r.ip.toStdString() + " " +
                r.state.toStdString() + " " + r.version.toStdString() + " " + r.format.toStdString();
    }
    return text;
}

// Checks done() every 10 ms, and qWait keeps events flowing in between so the program's timers and
// signals can make it true. Past the limit, done() is asked once more, so a condition met during
// the last wait still counts.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count()) {
            return done();
        }
        QTest::qWait(10);
    }
    return true;
}

// A 5 ms timer is still delivered inside a box's own modal loop, so a box can be read before it
// closes itself.
MessageWatch::MessageWatch() { startTimer(5); }

void MessageWatch::timerEvent(QTimerEvent*)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<TipDlg*>(w);
        if (box == nullptr || !box->isVisible()) {
            continue;
        }
        // A box counts as new only if no pointer in m_seen still refers to it. It is recorded on
        // the first tick its label holds text, so a text set after the box appears is still
        // caught.
        bool known = false;
        for (const QPointer<QWidget>& seen : m_seen) {
            known = known || seen == box;
        }
        const auto* label = box->findChild<QLabel*>(QStringLiteral("m_lableText"));
        if (!known && label != nullptr && !label->text().isEmpty()) {
            m_seen.emplace_back(box);
            m_texts << label->text();
        }
    }
    // A box that closed may be shown again with a new text.
    for (QPointer<QWidget>& seen : m_seen) {
        // Clearing the pointer lets the same box be recorded again the next time it is shown. A
        // deleted box turns its QPointer null on its own.
        if (seen != nullptr && !seen->isVisible()) {
            seen = nullptr;
        }
    }
}

// Failures go to standard error until OnFailure replaces this reporter.
ProgramWindow::ProgramWindow()
    : m_report([](const std::string& what) { std::fprintf(stderr, "ProgramWindow: %s\n", what.c_str()); })
{
}

void ProgramWindow::Fail(const std::string& what) { m_report(what); }

// The window is destroyed here, before any member. Otherwise m_messages, which is declared last,
// would be destroyed first.
ProgramWindow::~ProgramWindow() { m_window.reset(); }

// Precondition: Start has run and CloseAndDestroy has not; otherwise m_window is null.
QWidget& ProgramWindow::Window() { return *m_window; }

bool ProgramWindow::Start()
{
    // Each call builds a new window and replaces any earlier one.
    m_window = std::make_unique<RDMainWindowForm>(nullptr);
    m_window->showNormal();
    m_window->DoSearch();
    // True only if the window was exposed and the first search's overlay hid within the default 60
    // s.
    return QTest::qWaitForWindowExposed(m_window.get()) && WaitUntilIdle();
}

void ProgramWindow::CloseAndDestroy()
{
    Click("m_closeBtn");
    // The wait's result is not checked: the window is destroyed after at most 5 s either way.
    WaitUntil([&] { return !m_window->isVisible(); }, std::chrono::milliseconds(5000));
    m_window.reset();
}

void ProgramWindow::Click(const char* buttonName)
{
    QAbstractButton* button = Find<QAbstractButton>(buttonName);
    if (button == nullptr) {
        Fail(std::string("no button ") + buttonName);
        return;
    }
    Click(button);
}

void ProgramWindow::Click(QAbstractButton* button)
{
    // A hidden button is reported but still clicked, so the test sees what the click does.
    if (!button->isVisible()) {
        Fail(button->objectName().toStdString() + " is not shown");
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

void ProgramWindow::Type(const char* lineEditName, const QString& text)
{
    auto* edit = Find<QLineEdit>(lineEditName);
    if (edit == nullptr) {
        Fail(std::string("no line edit ") + lineEditName);
        return;
    }
    // Focuses the field, then clears its text with Ctrl+A and Delete, so the typed text replaces
    // it.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    // QTest::keyClicks sends every character as its Latin-1 byte: the others
    // arrive as the text of a key event each, as a keyboard layout gives them.
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is sent as one two-QChar text. For example, "a1" gives two keyClicks,
        // while a character at 0x80 or above goes as the text of a key event.
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (character.at(0).unicode() < 0x80) {
            QTest::keyClick(edit, character.at(0).toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, character, Qt::NoModifier);
        }
        // Skips the low surrogate when a pair was sent.
        i += length - 1;
    }
}

bool ProgramWindow::Login(const QString& user, const QString& password)
{
    Type("m_userLineEdit", user);
    Type("m_pwdLineEdit", password);
    Click("m_loginBtn");
    return WaitUntilIdle();
}

bool ProgramWindow::Search()
{
    Click("m_serachBtn");
    return WaitUntilIdle();
}

bool ProgramWindow::WaitUntilIdle(std::chrono::milliseconds limit)
{
    // With no SearchingDlg child this returns false at once, without waiting.
    auto* overlay = m_window->findChild<SearchingDlg*>();
    return overlay != nullptr && WaitUntil([&] { return !overlay->isVisible(); }, limit);
}

QTableWidget* ProgramWindow::Table()
{
    auto* stack = Find<QStackedWidget>("m_settingStackedWidget");
    // Returns the first QTableWidget under the stacked widget's current page, or null if the stack
    // or the page is missing.
    return stack != nullptr && stack->currentWidget() != nullptr ? stack->currentWidget()->findChild<QTableWidget*>()
                                                                 : nullptr;
}

std::vector<ShownRow> ProgramWindow::Rows()
{
    std::vector<ShownRow> rows;
    QTableWidget* table = Table();
    for (int row = 0; table != nullptr && row < table->rowCount(); ++row) {
        ShownRow shown;
        shown.row = row;
        shown.mac = CellText(table, row, kMacColumn);
        // A row with an empty MAC is skipped, so ShownRow::row keeps the table index, not the
        // position in the result.
        if (shown.mac.isEmpty()) {
            continue;
        }
        shown.model = CellText(table, row, kModelColumn);
        shown.ip = CellText(table, row, kIpColumn);
        shown.state = StateOf(table->cellWidget(row, kStateColumn));
        shown.version = CellText(table, row, kVersionColumn);
        shown.format = CellText(table, row, kFormatColumn);
        rows.push_back(shown);
    }
    return rows;
}

ShownRow ProgramWindow::RowOf(const QString& mac)
{
    for (const ShownRow& row : Rows()) {
        // MACs are compared case-insensitively. When nothing matches, the result is a default
        // ShownRow with row -1.
        if (row.mac.compare(mac, Qt::CaseInsensitive) == 0) {
            return row;
        }
    }
    return ShownRow();
}

bool ProgramWindow::ClickRow(const QString& mac)
{
    const ShownRow row = RowOf(mac);
    QTableWidget* table = Table();
    if (row.row < 0 || table == nullptr) {
        return false;
    }
    // Clicks the centre of the row's model cell in viewport coordinates. The 50 ms wait lets the
    // program react to the selection before the caller goes on.
    const QRect cell = table->visualRect(table->model()->index(row.row, kModelColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::qWait(50);
    return true;
}

QImage ProgramWindow::Grab()
{
    // Let the X server draw what was asked of it before reading it back.
    QApplication::processEvents();
    // Flushes requests to the X server so the grab reads finished drawing.
    QApplication::sync();
    // Converting to RGB32 gives every grab the same format for comparisons.
    return m_window->screen()->grabWindow(m_window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage ProgramWindow::Grab(QWidget& widget)
{
    // From the window's pixels: asking a child for its own window id would
    // give it a native window and change how it is drawn.
    return Grab().copy(QRect(widget.mapTo(m_window.get(), QPoint(0, 0)), widget.size()));
}

QString ProgramWindow::SaveScreenshot(const QString& name) { return ::SaveScreenshot(Grab(), name); }

QImage ProgramWindow::GrabAsShown()
{
    QApplication::processEvents();
    QApplication::sync();
    // From the root window: a window's own image need not hold the windows
    // that cover it.
    const QRect area = m_window->frameGeometry();
    // Window 0 here is the root window, and the rectangle is the frame geometry, so the frame and
    // any windows above are included.
    return m_window->screen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QString ProgramWindow::SaveScreenshotAsShown(const QString& name) { return ::SaveScreenshot(GrabAsShown(), name); }
