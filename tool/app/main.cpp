// Camvane's entry point. The main window is not built yet: the program sets up
// its resources, font and saved language, and ends. It starts no search.
#include <QApplication>

#include "ConfigManager.h"
#include "Linguaset.h"
#include "ToolResources.h"
#include "UiFont.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InitToolResources();
    ApplyUiFontToApplication();
    Linguaset::GetInstance()->TranslationLan(ConfigManager::GetInstance()->ReadLang());
    ConfigManager::ReleaseInstance();
    return 0;
}
