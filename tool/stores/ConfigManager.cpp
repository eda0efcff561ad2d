/*
 * Holds the set of model names read from the model file once at construction, the main window and
 * local IP handed in by callers, and reads and writes the one-digit language file. The instance is
 * made on the first GetInstance and deleted by ReleaseInstance.
 */
#include "ConfigManager.h"

#include <QFile>

#include "ArvFiles.h"
#include "SafeFileWrite.h"

namespace {

ConfigManager* g_configManager = nullptr;

constexpr int kLongestModelName = 19;

bool IsModelName(const QByteArray& line)
{
    // A model name is 1 to 19 bytes with no '#'; other lines are skipped, and the set drops
    // duplicates.
    return !line.isEmpty() && line.size() <= kLongestModelName && !line.contains('#');
}

} // namespace

ConfigManager* ConfigManager::GetInstance()
{
    if (g_configManager == nullptr) {
        g_configManager = new ConfigManager;
    }
    return g_configManager;
}

void ConfigManager::ReleaseInstance()
{
    delete g_configManager;
    g_configManager = nullptr;
}

ConfigManager::ConfigManager() { ReadModelFile(); }

void ConfigManager::SetMainWindow(RDMainWindowForm* mainWindow) { m_mainWindow = mainWindow; }

RDMainWindowForm* ConfigManager::GetMainWindow() const { return m_mainWindow; }

void ConfigManager::SetLocalIP(const std::string& localIp) { m_localIp = localIp; }

void ConfigManager::GetLocalIP(std::string& localIp) const { localIp = m_localIp; }

void ConfigManager::GetModelNames(std::set<std::string>& names) const { names = m_modelNames; }

void ConfigManager::ReadModelFile()
{
    QFile file(QString::fromLatin1(arv::kModelFile));
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // Strips a line end of LF or CR LF; a missing file leaves the set empty.
        if (line.endsWith('\n')) {
            line.chop(1);
            if (line.endsWith('\r')) {
                line.chop(1);
            }
        }
        if (IsModelName(line)) {
            m_modelNames.insert(line.toStdString());
        }
    }
}

int ConfigManager::ReadLang()
{
    QFile file(QString::fromLatin1(arv::kLangFile));
    char first = 0;
    // A missing or empty file, or any first byte other than '1' or '2', gives 0.
    if (!file.open(QIODevice::ReadOnly) || !file.getChar(&first)) {
        return 0;
    }
    switch (first) {
    case '1': return 1;
    case '2': return 2;
    default: return 0;
    }
}

void ConfigManager::WriteLang(int language)
{
    if (language < 0 || language > 2) {
        return;
    }
    // Writes only the digit, with no line end; values outside 0 to 2 leave the file as it is.
    WriteFileSafely(QString::fromLatin1(arv::kLangFile), QByteArray(1, static_cast<char>('0' + language)));
}
