#pragma once

// A window whose texts follow the program's language. Building this part
// registers the window with Linguaset and destroying it unregisters it, so the
// library never calls a window that has gone.
class ITranslatorWidget {
public:
    ITranslatorWidget();
    virtual ~ITranslatorWidget();
    ITranslatorWidget(const ITranslatorWidget&) = delete;
    ITranslatorWidget& operator=(const ITranslatorWidget&) = delete;

    // Sets the window's translatable texts again in the language now in force.
    virtual void Retranslate() = 0;
};
