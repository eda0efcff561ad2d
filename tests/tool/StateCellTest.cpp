/*
 * Checks the camera state cell, the table's line delegate and the bundled pictures by rendering
 * them and reading back pixels. The state cell is tried for every state constant and for unknown
 * values, and switched between states. The restart animation is read as a GIF frame by frame. A
 * small table painted through the line delegate is searched for its bottom lines, and every
 * picture of the resource tree is drawn onto one sheet. Rendered images are saved as screenshots
 * for inspection.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include "CameraIconState.h"
#include "PixelProbe.h"
#include "QCameraConnectedStateWidget.h"
#include "QTableWidgetLineDelegate.h"
#include "Screenshots.h"
#include "StateCellProbe.h"

namespace {

// Values outside the known constants, 5 and -1 here, must fall back to the restart animation
// rather than show no picture.
TEST(StateCellTest, EachStateShowsItsPicture)
{
    const struct {
        int state;
        const char* image; // null: the animation
    } cases[] = {{CAMERA_ICON_CONNECTED, ":/state/connected"},
                 {CAMERA_ICON_UNCONNECT, ":/state/unconnect"},
                 {CAMERA_ICON_DIFF, ":/state/diff"},
                 {CAMERA_ICON_REBOOT, nullptr},
                 {5, nullptr},
                 {-1, nullptr}};
    for (const auto& c : cases) {
        QCameraConnectedStateWidget cell(c.state);
        if (c.image != nullptr) {
            EXPECT_TRUE(ShowsImage(cell, c.image)) << c.state;
        } else {
            EXPECT_TRUE(ShowsAnimation(cell)) << c.state;
        }
    }
}

TEST(StateCellTest, RestartingCellShowsConnectedAgain)
{
    // Going from the animation back to connected must swap the running animation for the still
    // picture.
    QCameraConnectedStateWidget cell(CAMERA_ICON_CONNECTED);
    cell.SetState(CAMERA_ICON_REBOOT);
    EXPECT_TRUE(ShowsAnimation(cell));
    cell.SetState(CAMERA_ICON_CONNECTED);
    EXPECT_TRUE(ShowsImage(cell, ":/state/connected"));
    // The label is capped at 30x20 with a see-through background, so the row colour shows round
    // the 20x20 picture.
    EXPECT_EQ(LabelOf(cell)->maximumSize(), QSize(30, 20));
    EXPECT_TRUE(LabelOf(cell)->testAttribute(Qt::WA_TranslucentBackground));
}

TEST(StateCellTest, RestartAnimationIsALoopingGif)
{
    QMovie movie(QStringLiteral(":/state/reboot"));
    ASSERT_TRUE(movie.isValid());
    EXPECT_EQ(movie.format(), QByteArray("gif"));
    EXPECT_EQ(movie.frameCount(), 12);
    EXPECT_EQ(movie.loopCount(), -1) << "loops for ever";
    QImageReader frames(QStringLiteral(":/state/reboot"));
    EXPECT_EQ(frames.imageCount(), 12);
    EXPECT_EQ(frames.loopCount(), -1);
    // Both readers must agree on 12 frames, and each one must decode on its own at 20x20.
    for (int i = 0; i < 12; ++i) {
        const QImage frame = frames.read();
        ASSERT_FALSE(frame.isNull()) << "frame " << i;
        EXPECT_EQ(frame.size(), QSize(20, 20));
    }
}

TEST(StateCellTest, EveryCellHasAGridLineAlongItsBottom)
{
    QTableWidget table(3, 4);
    table.setItemDelegate(new QTableWidgetLineDelegate(&table));
    // The view's own grid is off, so any line found at a cell's bottom can only come from the
    // delegate.
    table.setShowGrid(false);
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    table.setStyleSheet(QStringLiteral("background-color: #e6e6e6; border:none;"));
    table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("1")));
    table.setItem(1, 2, new QTableWidgetItem(QStringLiteral("IPC7000")));
    table.resize(420, 120);
    // A cell holding a widget must still get its line, since the widget covers that cell.
    table.setCellWidget(2, 1, new QCameraConnectedStateWidget(CAMERA_ICON_CONNECTED));

    QStyleOptionViewItem option;
    option.initFrom(&table);
    // The style hint returns the grid colour as an int holding a QRgb, so the expected colour
    // matches whatever the current style uses.
    const QColor grid(static_cast<QRgb>(table.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &table)));
    // The grab is turned into RGB32 so that colours compare exactly, with no alpha.
    const QImage shown = table.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QRect cell = table.visualRect(table.model()->index(row, column));
            // The bottom pixel row is sampled at the left edge, the centre and the right edge of
            // every cell, so the line must span the whole cell.
            for (int x : {cell.left(), cell.center().x(), cell.right()}) {
                EXPECT_EQ(At(shown, x, cell.bottom()), grid) << row << "," << column << " x " << x;
            }
            // The pixel just inside the corner, one row up, must differ, which keeps the line one
            // pixel thick.
            EXPECT_NE(At(shown, cell.left() + 1, cell.bottom() - 1), grid) << "one pixel only";
        }
    }
    SaveScreenshot(shown, QStringLiteral("table_lines"));
}

} // namespace

namespace {

TEST(ResourceTreeTest, EveryPictureOfTheTreeLoads)
{
    // There are 19 paths, matching the 19 slots of the sheet below.
    const char* const pictures[] = {
        ":/logo/logo",           ":/logo/selected",      ":/logo/line",         ":/caption/mini_normal",
        ":/caption/mini_press",  ":/caption/max_normal", ":/caption/max_press", ":/caption/close_normal",
        ":/caption/close_press", ":/page/pre_normal",    ":/page/pre_disable",  ":/page/next_normal",
        ":/page/next_disable",   ":/state/connected",    ":/state/unconnect",   ":/state/diff",
        ":/state/reboot",        ":/arrow/arrow_normal", ":/arrow/arrow_press",
    };
    // One sheet of all of them on the panels' grey, for a look.
    QImage sheet(19 * 130, 70, QImage::Format_RGB32);
    // Each picture gets a 130 px slot starting at x = 5, so the last one starts at 5 + 18 × 130 =
    // 2345, inside the 2470 px width.
    sheet.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&sheet);
    int x = 5;
    for (const char* path : pictures) {
        const QImage picture(QString::fromLatin1(path));
        // The assertion stops at the first picture that fails to load and names its path.
        ASSERT_FALSE(picture.isNull()) << path;
        painter.drawImage(x, 5, picture);
        x += 130;
    }
    painter.end();
    SaveScreenshot(sheet, QStringLiteral("resource_pictures"));
    // The font resource only has to be present and at least 100000 bytes.
    EXPECT_GE(QFile(QStringLiteral(":/font/font")).size(), 100000);
}

} // namespace
