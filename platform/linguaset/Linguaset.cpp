/*
 * Keeps the windows to retranslate and the one Qt translator in force. A language change swaps
 * translators and then asks each registered window to set its texts again. Each entry carries a
 * serial from a running counter. That way a window registered during the walk, even at a freed
 * address, is not mistaken for an entry in the snapshot.
 */
#include "Linguaset.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <algorithm>

#include "ITranslatorWidget.h"

namespace {

// Index 0 is the source language and needs no file.
const char* const kLanguageFiles[Linguaset::kLanguageCount] = {nullptr, ":/i18n/camvane_de.qm", ":/i18n/camvane_es.qm"};

} // namespace

Linguaset* Linguaset::GetInstance()
{
    // Never destroyed: windows may unregister while the process winds down.
    static Linguaset* const instance = new Linguaset;
    return instance;
}

Linguaset::Linguaset() = default;
Linguaset::~Linguaset() = default;

void Linguaset::RegisterWidget(ITranslatorWidget* widget)
{
    // Null and already registered windows are ignored, so each window has one entry and one
    // serial.
    if (widget == nullptr) {
        return;
    }
    const auto found = std::find_if(m_widgets.begin(), m_widgets.end(),
                                    [widget](const Entry& entry) { return entry.widget == widget; });
    if (found == m_widgets.end()) {
        m_widgets.push_back(Entry{widget, m_nextSerial++});
    }
}

void Linguaset::ReMoveWidget(ITranslatorWidget* widget)
{
    // Removing a window that is not registered changes nothing.
    m_widgets.erase(std::remove_if(m_widgets.begin(), m_widgets.end(),
                                   [widget](const Entry& entry) { return entry.widget == widget; }),
                    m_widgets.end());
}

bool Linguaset::IsRegistered(const Entry& entry) const
{
    return std::any_of(m_widgets.begin(), m_widgets.end(), [&entry](const Entry& current) {
        return current.widget == entry.widget && current.serial == entry.serial;
    });
}

bool Linguaset::LoadLanguage(int language)
{
    if (m_translator) {
        // The old translator goes first. After a failed load, or for language 0, no translation
        // remains and the source texts show.
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    // language has already been checked against 0..kLanguageCount-1 by TranslationLan.
    const char* file = kLanguageFiles[language];
    if (file == nullptr) {
        return true;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QString::fromLatin1(file))) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    return true;
}

bool Linguaset::TranslationLan(int language)
{
    if (language < 0 || language >= kLanguageCount) {
        return false;
    }
    const bool loaded = LoadLanguage(language);
    // A window's Retranslate may create or destroy other windows: walk a copy
    // and call only those still registered under the same entry.
    const std::vector<Entry> snapshot = m_widgets;
    for (const Entry& entry : snapshot) {
        if (IsRegistered(entry)) {
            // Windows are retranslated even when loading failed, so they show the source texts
            // again.
            entry.widget->Retranslate();
        }
    }
    return loaded;
}
