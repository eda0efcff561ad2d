#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class ITranslatorWidget;
class QTranslator;

// The program's language switch. Languages: 0 English (the source texts),
// 1 German (":/i18n/camvane_de.qm"), 2 Spanish (":/i18n/camvane_es.qm"); the
// program compiles those files into its resources. GUI thread only.
class Linguaset {
public:
    static constexpr int kLanguageCount = 3;

    static Linguaset* GetInstance();

    // A window already registered stays registered once.
    void RegisterWidget(ITranslatorWidget* widget);
    void ReMoveWidget(ITranslatorWidget* widget);

    // Switches to language 0, 1 or 2 and retranslates every window registered
    // at the moment of the call, once each; a window removed meanwhile is
    // skipped. Any other index changes nothing and gives false. A translation
    // that cannot be loaded leaves the English texts in force and gives false.
    bool TranslationLan(int language);

    Linguaset(const Linguaset&) = delete;
    Linguaset& operator=(const Linguaset&) = delete;

private:
    struct Entry {
        ITranslatorWidget* widget;
        std::uint64_t serial; // tells a new window apart from a removed one at the same address
    };

    Linguaset();
    ~Linguaset();
    bool LoadLanguage(int language);
    bool IsRegistered(const Entry& entry) const;

    std::vector<Entry> m_widgets; // in registration order
    std::uint64_t m_nextSerial = 1;
    std::unique_ptr<QTranslator> m_translator;
};
