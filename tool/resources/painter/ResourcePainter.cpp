// Paints the program's pictures at build time: ResourcePainter <output folder>
// writes <group>/<name>.png for every picture of the resource tree and
// state/reboot.gif, the restart animation.
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QVector>

#include <cstdio>
#include <functional>

#include "GifWriter.h"

namespace {

// kTableBackground is also the colour that ToIndexedFrames blends the animation's covered pixels
// over.
const QColor kBrandRed(0xd8, 0x31, 0x2b);
const QColor kGlyph(0x40, 0x40, 0x40);
const QColor kGlyphDisabled(0xb4, 0xb4, 0xb4);
const QColor kActiveBlue(0x2f, 0x7b, 0xd8);
const QColor kTableBackground(0xe6, 0xe6, 0xe6);

QImage Paint(int w, int h, const std::function<void(QPainter&)>& draw)
{
    // Every picture starts fully transparent and antialiased; draw paints onto it before the image
    // is returned.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

QPen Stroke(const QColor& colour, qreal width)
{
    // Round caps and joins for every stroked glyph.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QImage Logo()
{
    return Paint(120, 60, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBrandRed);
        p.drawRoundedRect(QRectF(14, 18, 62, 34), 6, 6); // body
        p.drawRect(QRectF(26, 12, 18, 8));               // viewfinder
        p.setBrush(QColor(0x32, 0x32, 0x32));
        p.setPen(QPen(Qt::white, 3));
        p.drawEllipse(QPointF(45, 35), 11, 11); // lens
        p.setBrush(Qt::NoBrush);
        // Arcs of radius 10, 18 and 26 are centred at (78, 35), just right of the body's edge at
        // 76. They span -45 to +45 degrees, because Qt counts sixteenths of a degree, and fade
        // from alpha 230 to 110.
        for (int i = 0; i < 3; ++i) { // the vane: three arcs of the signal
            const qreal r = 10 + 8 * i;
            p.setPen(Stroke(QColor(255, 255, 255, 230 - 60 * i), 3));
            p.drawArc(QRectF(78 - r, 35 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
        }
    });
}

QImage SelectedMark()
{
    return Paint(25, 40, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBrandRed);
        // A 4 by 20 bar in a 25 by 40 image; the rest stays transparent.
        p.drawRoundedRect(QRectF(9, 10, 4, 20), 2, 2);
    });
}

QImage PanelLine()
{
    return Paint(180, 2, [](QPainter& p) {
        // Alpha runs 0, full, 0 across the width, so the line fades out at both ends.
        QLinearGradient fade(0, 0, 180, 0);
        fade.setColorAt(0, QColor(0x5a, 0x5a, 0x5a, 0));
        fade.setColorAt(0.5, QColor(0x5a, 0x5a, 0x5a));
        fade.setColorAt(1, QColor(0x5a, 0x5a, 0x5a, 0));
        p.fillRect(QRect(0, 0, 180, 2), fade);
    });
}

enum class Caption { Minimise, Maximise, Close };

QImage CaptionButton(Caption kind, bool pressed)
{
    return Paint(40, 40, [=](QPainter& p) {
        QColor glyph = kGlyph;
        // The normal state has no background and a dark grey glyph. Pressed fills the square: red
        // with a white glyph for Close, light grey with a black glyph otherwise.
        if (pressed) {
            const bool close = kind == Caption::Close;
            p.fillRect(QRect(0, 0, 40, 40), close ? QColor(0xe0, 0x43, 0x43) : QColor(0xc0, 0xc0, 0xc0));
            glyph = close ? Qt::white : Qt::black;
        }
        p.setPen(Stroke(glyph, 2));
        switch (kind) {
        case Caption::Minimise: p.drawLine(QPointF(14, 26), QPointF(26, 26)); break;
        case Caption::Maximise: p.drawRect(QRectF(14, 14, 12, 12)); break;
        case Caption::Close:
            p.drawLine(QPointF(14, 14), QPointF(26, 26));
            p.drawLine(QPointF(26, 14), QPointF(14, 26));
            break;
        }
    });
}

QImage PageChevron(bool next, bool enabled)
{
    return Paint(15, 30, [=](QPainter& p) {
        p.setPen(Stroke(enabled ? kGlyph : kGlyphDisabled, 2));
        // The tip is the middle point: at x 10 the chevron points right for next, at x 5 it points
        // left for previous.
        const qreal tip = next ? 10 : 5;
        const qreal back = next ? 5 : 10;
        const QPointF points[] = {{back, 9}, {tip, 15}, {back, 21}};
        p.drawPolyline(points, 3);
    });
}

QImage StateBadge(const QColor& colour, const std::function<void(QPainter&)>& glyph)
{
    // The lambda runs inside Paint, while colour and glyph are still in scope.
    return Paint(20, 20, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(1, 1, 18, 18));
        p.setBrush(Qt::NoBrush);
        // Each badge glyph is drawn with this 2-pixel white pen on the 18-pixel disc.
        p.setPen(Stroke(Qt::white, 2));
        glyph(p);
    });
}

QImage Connected()
{
    return StateBadge(QColor(0x2e, 0x9e, 0x44), [](QPainter& p) {
        const QPointF tick[] = {{5.5, 10.5}, {8.5, 13.5}, {14.5, 6.5}};
        p.drawPolyline(tick, 3);
    });
}

QImage Unconnected()
{
    return StateBadge(QColor(0x8c, 0x8c, 0x8c), [](QPainter& p) {
        p.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
        p.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
    });
}

QImage OtherSubnet()
{
    return StateBadge(QColor(0xe0, 0x8a, 0x1e), [](QPainter& p) {
        p.drawLine(QPointF(5, 10), QPointF(15, 10));
        const QPointF left[] = {{7.5, 7}, {5, 10}, {7.5, 13}};
        const QPointF right[] = {{12.5, 7}, {15, 10}, {12.5, 13}};
        p.drawPolyline(left, 3);
        p.drawPolyline(right, 3);
    });
}

QImage ComboArrow(bool open)
{
    return Paint(9, 6, [=](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(open ? kActiveBlue : kGlyph);
        const QPointF down[] = {{0, 0.5}, {9, 0.5}, {4.5, 5.5}};
        const QPointF up[] = {{0, 5.5}, {9, 5.5}, {4.5, 0.5}};
        // Open is blue and points up; closed is grey and points down.
        p.drawPolygon(open ? up : down, 3);
    });
}

// One frame of the restart animation: a three-quarter arc with an arrow head,
// turned by the given angle.
QImage RebootFrame(qreal degrees)
{
    return Paint(20, 20, [=](QPainter& p) {
        // Rotating about the image centre (10, 10) turns the whole glyph in place.
        p.translate(10, 10);
        p.rotate(degrees);
        p.setPen(Stroke(kActiveBlue, 2.5));
        // The arc starts at the top (90 degrees) and runs 270 degrees anticlockwise, leaving the
        // top-right quarter open.
        p.drawArc(QRectF(-7, -7, 14, 14), 90 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kActiveBlue);
        // The head sits on the arc's radius 7 at the top and points right, toward the gap.
        const QPointF head[] = {{0, -10.5}, {0, -3.5}, {4.5, -7}};
        p.drawPolygon(head, 3);
    });
}

// GIF knows only whole transparency: pixels under half cover become the
// transparent index 0, the rest are blended over the table's background.
QVector<QImage> ToIndexedFrames(const QVector<QImage>& frames)
{
    // One table serves all frames, because WriteLoopingGif uses only the first frame's table;
    // entry 0 is the transparent colour.
    QVector<QRgb> table{qRgba(0, 0, 0, 0)};
    QHash<QRgb, int> index;
    QVector<QImage> indexed;
    for (const QImage& frame : frames) {
        // Non-premultiplied, so qRed and the other channel functions give straight colour values
        // for the blend.
        const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
        QImage out(argb.size(), QImage::Format_Indexed8);
        for (int y = 0; y < argb.height(); ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            uchar* line = out.scanLine(y);
            for (int x = 0; x < argb.width(); ++x) {
                const int a = qAlpha(in[x]);
                if (a < 128) {
                    line[x] = 0;
                    continue;
                }
                // Composites over kTableBackground and drops the low 3 bits, keeping 32 levels per
                // channel so fewer distinct colours fill the table. Example: a = 200, c = 47, back
                // = 230 gives (9400 + 12650) / 255 = 86, masked to 80.
                const auto blend = [a](int c, int back) { return ((c * a + back * (255 - a)) / 255) & 0xf8; };
                const QRgb c =
                    qRgb(blend(qRed(in[x]), kTableBackground.red()), blend(qGreen(in[x]), kTableBackground.green()),
                         blend(qBlue(in[x]), kTableBackground.blue()));
                // The map spans frames, so a colour seen in an earlier frame reuses its index.
                auto found = index.find(c);
                if (found == index.end()) {
                    if (table.size() == 256) {
                        line[x] = 1; // no room left: the nearest enough colour
                        continue;
                    }
                    found = index.insert(c, table.size());
                    table.push_back(c);
                }
                line[x] = static_cast<uchar>(found.value());
            }
        }
        indexed.push_back(out);
    }
    for (QImage& frame : indexed) {
        // Set only after all frames are done, since later frames can still add colours.
        frame.setColorTable(table);
    }
    return indexed;
}

bool Save(const QString& root, const QString& name, const QImage& image)
{
    const QString path = root + QLatin1Char('/') + name + QStringLiteral(".png");
    // Creates the group folder, such as logo or caption, when it is missing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "ResourcePainter: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ResourcePainter <output folder>\n");
        // Exit code 2 for wrong usage, 1 for any write failure, 0 otherwise.
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    // With ok &= the run goes on after a failure, so every picture is still attempted and any
    // failure turns into exit code 1.
    bool ok = true;
    ok &= Save(root, QStringLiteral("logo/logo"), Logo());
    ok &= Save(root, QStringLiteral("logo/selected"), SelectedMark());
    ok &= Save(root, QStringLiteral("logo/line"), PanelLine());
    ok &= Save(root, QStringLiteral("caption/mini_normal"), CaptionButton(Caption::Minimise, false));
    ok &= Save(root, QStringLiteral("caption/mini_press"), CaptionButton(Caption::Minimise, true));
    ok &= Save(root, QStringLiteral("caption/max_normal"), CaptionButton(Caption::Maximise, false));
    ok &= Save(root, QStringLiteral("caption/max_press"), CaptionButton(Caption::Maximise, true));
    ok &= Save(root, QStringLiteral("caption/close_normal"), CaptionButton(Caption::Close, false));
    ok &= Save(root, QStringLiteral("caption/close_press"), CaptionButton(Caption::Close, true));
    ok &= Save(root, QStringLiteral("page/pre_normal"), PageChevron(false, true));
    ok &= Save(root, QStringLiteral("page/pre_disable"), PageChevron(false, false));
    ok &= Save(root, QStringLiteral("page/next_normal"), PageChevron(true, true));
    ok &= Save(root, QStringLiteral("page/next_disable"), PageChevron(true, false));
    ok &= Save(root, QStringLiteral("state/connected"), Connected());
    ok &= Save(root, QStringLiteral("state/unconnect"), Unconnected());
    ok &= Save(root, QStringLiteral("state/diff"), OtherSubnet());
    ok &= Save(root, QStringLiteral("arrow/arrow_normal"), ComboArrow(false));
    ok &= Save(root, QStringLiteral("arrow/arrow_press"), ComboArrow(true));

    QVector<QImage> frames;
    // Twelve frames 30 degrees apart make one full turn; at 80 ms each, a turn lasts 960 ms.
    for (int i = 0; i < 12; ++i) {
        frames.push_back(RebootFrame(30.0 * i));
    }
    const QString gif = root + QStringLiteral("/state/reboot.gif");
    if (!WriteLoopingGif(gif, ToIndexedFrames(frames), 80)) {
        std::fprintf(stderr, "ResourcePainter: cannot write %s\n", qPrintable(gif));
        ok = false;
    }
    return ok ? 0 : 1;
}
