#pragma once

#include <QFont>
#include <QString>

// The UI font compiled into the resources at ":/font/font". It is registered
// with the application's font database on first use (a QGuiApplication must
// exist). When it cannot be loaded, its family is empty and the fonts below
// fall back to the application's font.
QString UiFontFamily();

// Registers the font file with the application's font database and returns its
// first family; empty when the file does not load or names no family.
QString LoadFontFamily(const QString& file);

// The UI font at the given point size.
QFont UiFont(int pointSize);

// Makes the UI font, at the system's default size, the application font.
void ApplyUiFontToApplication();
