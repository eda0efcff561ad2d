#include "UiFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

QString UiFontFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/font/font"));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

QFont UiFont(int pointSize) {
    QFont font = QGuiApplication::font();
    const QString family = UiFontFamily();
    if (!family.isEmpty()) {
        font.setFamily(family);
    }
    font.setPointSize(pointSize);
    return font;
}

void ApplyUiFontToApplication() {
    const QString family = UiFontFamily();
    if (!family.isEmpty()) {
        QFont font = QGuiApplication::font();
        font.setFamily(family);
        QGuiApplication::setFont(font);
    }
}
