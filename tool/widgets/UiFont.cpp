/*
 * Loads the resource font once and builds fonts from the application font, with only its family
 * and size replaced.
 */
#include "UiFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

QString LoadFontFamily(const QString& file)
{
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

QString UiFontFamily()
{
    // A static local: the file is registered on the first call only, and later calls reuse that
    // family.
    static const QString family = LoadFontFamily(QStringLiteral(":/font/font"));
    return family;
}

QFont UiFont(int pointSize)
{
    QFont font = QGuiApplication::font();
    const QString family = UiFontFamily();
    if (!family.isEmpty()) {
        font.setFamily(family);
    }
    font.setPointSize(pointSize);
    return font;
}

void ApplyUiFontToApplication()
{
    const QString family = UiFontFamily();
    if (!family.isEmpty()) {
        // Keeps the application font's size and other attributes; only the family changes.
        QFont font = QGuiApplication::font();
        font.setFamily(family);
        QGuiApplication::setFont(font);
    }
}
