/*
 * Finds text that shown widgets cannot display in full and reports each case as a CutText: where
 * it is, the text, the width it needs and the width it has. CutTextsUnder walks every descendant
 * that is visible and wider than zero. Labels and buttons are judged by width arithmetic against
 * the style's rectangles. Combo boxes and table cells are judged by painting: the same content is
 * painted at its real width and with 400 more pixels, and any pixel difference means the text was
 * cut. CutItemsOfOpenList applies the item check to a combo box's popup list, and Describe turns
 * the results into text.
 */
#include "TextFit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTextDocument>

#include <algorithm>

namespace {

// The widest line of a plain text, without the mnemonic marks of buttons.
int TextWidth(const QFontMetrics& metrics, QString text)
{
    // Example: "Save && &Quit" becomes "Save \x01 &Quit", then loses its lone mark to give "Save
    // \x01 Quit", then ends as "Save & Quit". A doubled ampersand is measured as one character,
    // and a single one not at all.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    int widest = 0;
    // Each line is measured on its own, so a two-line text needs only the width of its wider line.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

bool Shown(const QWidget* widget) { return widget->isVisible() && widget->width() > 0; }

void Check(std::vector<CutText>* cut, const QString& where, const QString& text, int needs, int has)
{
    // Only a shortfall is recorded; text that needs exactly the room it has passes.
    if (needs > has) {
        cut->push_back({where, text, needs, has});
    }
}

void CheckLabel(QLabel* label, std::vector<CutText>* cut)
{
    const QString text = label->text();
    if (text.isEmpty()) {
        return;
    }
    const int margin = label->margin();
    // The room is the contents rect shrunk by the margin on every side; for example, a 100-pixel
    // contents width with margin 4 leaves 92.
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    // A wrapping label is judged by height instead: the height its text needs at the current width
    // against the height it has.
    if (label->wordWrap()) {
        Check(cut, label->objectName(), text, label->heightForWidth(label->width()), label->height());
        return;
    }
    int needs = 0;
    // Rich text, whether declared or detected under AutoText, is laid out as a document with zero
    // margin, so the ideal width covers the text alone; it is rounded to the nearest pixel.
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        needs = static_cast<int>(document.idealWidth() + 0.5);
    } else {
        needs = TextWidth(label->fontMetrics(), text);
    }
    // A negative indent counts as zero.
    Check(cut, label->objectName(), text, needs + std::max(0, label->indent()), room.width());
}

QStyleOptionButton ButtonOption(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (auto* push = qobject_cast<QPushButton*>(button); push != nullptr && push->isFlat()) {
        option.features |= QStyleOptionButton::Flat;
    }
    return option;
}

void CheckButton(QAbstractButton* button, std::vector<CutText>* cut)
{
    if (button->text().isEmpty()) {
        return;
    }
    // The room is the style's contents rectangle for this kind of button; a plain push button uses
    // the push-button one.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button) != nullptr) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<QRadioButton*>(button) != nullptr) {
        contents = QStyle::SE_RadioButtonContents;
    }
    const QStyleOptionButton option = ButtonOption(button);
    const int has = button->style()->subElementRect(contents, &option, button).width();
    int needs = TextWidth(button->fontMetrics(), button->text());
    if (!button->icon().isNull()) {
        // An icon takes its width plus a four-pixel gap from the same room; for example, 60 pixels
        // of text beside a 16-pixel icon need 80.
        needs += button->iconSize().width() + 4;
    }
    Check(cut, button->objectName(), button->text(), needs, has);
}

// The box's label as the box paints it (over its frame and arrow, left
// out here) with `text` chosen, in a box `width` wide, within the first
// `crop` pixels.
QImage PaintLabel(QComboBox* box, const QString& text, int width, int crop)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.subControls = QStyle::SC_All;
    option.currentText = text;
    // The label is painted into a transparent image of the given width, so two calls differ only
    // in what the style itself draws.
    option.rect = QRect(0, 0, width, box->height());
    QImage image(width, box->height(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(box->font());
    box->style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, box);
    painter.end();
    // Both paintings are cropped to the same width, so they can be compared pixel for pixel.
    return image.copy(0, 0, crop, box->height());
}

// Every item, chosen, shows whole in the closed box: in a much wider box the
// same pixels show the same, and nothing more.
void CheckClosedCombo(QComboBox* box, std::vector<CutText>* cut)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.subControls = QStyle::SC_All;
    // The edit field's width is only reported as the room; the verdict comes from the paintings.
    const int has =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
    for (int i = 0; i < box->count(); ++i) {
        const QString text = box->itemText(i);
        // Both paintings are cut to the real width. If the text fits, the extra room changes
        // nothing. If the style elided or clipped it, the wider painting shows more characters in
        // the same pixels.
        if (!text.isEmpty() && PaintLabel(box, text, box->width(), box->width()) !=
                                   PaintLabel(box, text, box->width() + 400, box->width())) {
            cut->push_back({QStringLiteral("%1 item %2").arg(box->objectName()).arg(i), text,
                            TextWidth(box->fontMetrics(), text), has});
        }
    }
}

// The item as its view's delegate paints it in `width` pixels.
QImage PaintItem(QAbstractItemView* view, const QModelIndex& index, int width, int height)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    // Selection, focus and hover are cleared, so both paintings share one plain state.
    option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.font = view->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.textElideMode = view->textElideMode();
    option.rect = QRect(0, 0, width, height);
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view->itemDelegate(index)->paint(&painter, option, index);
    return image;
}

// The delegate cuts the item's text at the width the view gives it: painted
// in much more room, the same pixels show something else (the text goes on
// where it was elided).
void CheckItem(QAbstractItemView* view, const QModelIndex& index, const QString& where, std::vector<CutText>* cut)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = view->visualRect(index);
    // The width stops at the viewport's right edge; for example, a column 200 wide starting at x
    // 500 in a 600-wide viewport gets 100.
    const int width = std::min(cell.width(), view->viewport()->width() - std::max(0, cell.x()));
    if (text.isEmpty() || width <= 0 || cell.height() <= 0) {
        return;
    }
    // The more room goes where the text grows into it: right of a left-aligned
    // text, both sides of a centred one.
    constexpr int kMore = 400;
    const Qt::Alignment align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    // Example with kMore 400: centred text is cropped from x 200, right-aligned text from x 400,
    // and anything else from 0. This lines the crop up with where the text sits in the narrow
    // painting. Centring is tested first.
    const int left = (align & Qt::AlignHCenter) ? kMore / 2 : (align & Qt::AlignRight) ? kMore : 0;
    const QImage given = PaintItem(view, index, width, cell.height());
    const QImage roomy = PaintItem(view, index, width + kMore, cell.height()).copy(left, 0, width, cell.height());
    // Any differing pixel counts as a cut; the needed width reported is the plain text width in
    // the view's font.
    if (given != roomy) {
        cut->push_back({where, text, TextWidth(QFontMetrics(view->font()), text), width});
    }
}

void CheckTable(QTableWidget* table, std::vector<CutText>* cut)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            // Every cell is passed on, empty ones included; CheckItem returns early for empty text
            // or a cell with no visible width or height.
            const QModelIndex index = table->model()->index(row, column);
            CheckItem(table, index, QStringLiteral("%1 cell %2,%3").arg(table->objectName()).arg(row).arg(column), cut);
        }
    }
}

} // namespace

std::vector<CutText> CutTextsUnder(QWidget* root)
{
    std::vector<CutText> cut;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!Shown(widget)) {
            continue;
        }
        widget->ensurePolished(); // the style sheet's font decides the widths
        // Each widget goes to one check, tried in this order; kinds not listed here are not
        // checked.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            CheckLabel(label, &cut);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            CheckButton(button, &cut);
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            CheckClosedCombo(box, &cut);
        } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
            CheckTable(table, &cut);
        }
    }
    return cut;
}

std::vector<CutText> CutItemsOfOpenList(QComboBox* box)
{
    std::vector<CutText> cut;
    QAbstractItemView* view = box->view();
    for (int i = 0; i < box->count(); ++i) {
        // The index uses the combo's model column and the view's root, so it names the items the
        // list actually shows.
        const QModelIndex index = view->model()->index(i, box->modelColumn(), view->rootIndex());
        CheckItem(view, index, QStringLiteral("%1 list item %2").arg(box->objectName()).arg(i), &cut);
    }
    return cut;
}

QString Describe(const std::vector<CutText>& cut)
{
    // Each case becomes one newline-terminated line; an empty list gives an empty string.
    QString lines;
    for (const CutText& each : cut) {
        lines +=
            QStringLiteral("%1: \"%2\" needs %3 px, has %4\n").arg(each.where, each.text).arg(each.needs).arg(each.has);
    }
    return lines;
}
