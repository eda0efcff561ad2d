#pragma once

#include <set>
#include <string>

class RDMainWindowForm;

// The process-wide settings store: the main window (which overlays cover), the
// extra model names of "./arv/model" and the local address of the last search;
// it also reads and writes the language file "./arv/lang". GUI thread only.
class ConfigManager {
public:
    // The first call builds the store, which reads "./arv/model".
    static ConfigManager* GetInstance();
    static void ReleaseInstance();

    void SetMainWindow(RDMainWindowForm* mainWindow);
    RDMainWindowForm* GetMainWindow() const;

    void SetLocalIP(const std::string& localIp);
    void GetLocalIP(std::string& localIp) const;

    // Replaces the argument's content with the model names, ascending.
    void GetModelNames(std::set<std::string>& names) const;

    // 1 or 2 from the file's first byte, otherwise 0.
    int ReadLang();
    // Writes one byte "0", "1" or "2"; any other language writes nothing.
    void WriteLang(int language);

    ConfigManager(const ConfigManager&) = delete;
    ConfigManager& operator=(const ConfigManager&) = delete;

private:
    ConfigManager();
    void ReadModelFile();

    RDMainWindowForm* m_mainWindow = nullptr;
    std::set<std::string> m_modelNames;
    std::string m_localIp;
};
