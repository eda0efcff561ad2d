/*
 * Checks the ConfigManager singleton against the arv folder's "model" and "lang" files. The tests
 * cover which model lines become names, that the model file is read only when the instance is
 * created, how the first byte of the language file picks the language, and that a language write
 * replaces the file with one digit or leaves it untouched. TearDown releases the instance, so each
 * test starts with none.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ConfigManager.h"
#include "ScratchFolder.h"

namespace {

class ConfigManagerTest : public ScratchFolderTest {
protected:
    void TearDown() override
    {
        ConfigManager::ReleaseInstance();
        ScratchFolderTest::TearDown();
    }

    // The instance is released before GetInstance because the model file is read only when the
    // instance is created. The set starts with "left over" to show that GetModelNames replaces its
    // contents.
    std::set<std::string> ModelNamesOf(const QByteArray& file)
    {
        WriteArvFile(QStringLiteral("model"), file);
        ConfigManager::ReleaseInstance();
        std::set<std::string> names{"left over"};
        ConfigManager::GetInstance()->GetModelNames(names);
        return names;
    }

    // No release here: ReadLang reads the file on each call, as the loop over one instance at 454
    // relies on.
    int LanguageOf(const QByteArray& file)
    {
        WriteArvFile(QStringLiteral("lang"), file);
        return ConfigManager::GetInstance()->ReadLang();
    }
};

using Names = std::set<std::string>;

TEST_F(ConfigManagerTest, ModelFileKeepsLinesOfOneTo19BytesWithoutHash)
{
    struct Case {
        const char* what;
        QByteArray file;
        Names names;
    };
    // In the first case, "IPC7000" is kept; the comment line and "IP#C" contain a hash; the empty
    // line has no bytes; the 19-byte line is kept; the 20-byte line is too long. That leaves two
    // names.
    const std::vector<Case> cases = {
        {"six lines: two names",
         "IPC7000\n# comment\n\nIP#C\n1234567890123456789\n12345678901234567890\n",
         {"IPC7000", "1234567890123456789"}},
        {"a leading space belongs to the name", " IPC7000\n", {" IPC7000"}},
        {"equal lines count once, in ascending byte order", "b\na\nB\nb\n", {"B", "a", "b"}},
        {"CR LF line ends", "IPC7000\r\n# x\r\n\r\n1234567890123456789\r\n", {"IPC7000", "1234567890123456789"}},
        {"a last line without a line end counts", "A\nB", {"A", "B"}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModelNamesOf(c.file), c.names) << c.what;
    }
}

TEST_F(ConfigManagerTest, MissingModelFileGivesNoNames)
{
    // Even with no file, the set is emptied rather than left as it was.
    Names names{"left over"};
    ConfigManager::GetInstance()->GetModelNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(ConfigManagerTest, ReleasedStoreReadsTheModelFileAgain)
{
    WriteArvFile(QStringLiteral("model"), "First\n");
    ConfigManager* store = ConfigManager::GetInstance();
    // GetInstance returns the same object until it is released.
    EXPECT_EQ(store, ConfigManager::GetInstance());
    WriteArvFile(QStringLiteral("model"), "Second\n");
    Names names;
    ConfigManager::GetInstance()->GetModelNames(names);
    EXPECT_EQ(names, Names{"First"}); // read once, at creation
    ConfigManager::ReleaseInstance();
    ConfigManager::GetInstance()->GetModelNames(names);
    EXPECT_EQ(names, Names{"Second"});
}

TEST_F(ConfigManagerTest, LanguageFileGivesItsFirstByte)
{
    // "12" gives 1 because only the first byte counts. "3", "x", an empty file and a NUL byte all
    // give 0.
    const std::vector<std::pair<QByteArray, int>> cases = {
        {"2\n", 2}, {"1", 1}, {"0", 0}, {"3", 0}, {"x", 0}, {"", 0}, {"12", 1}, {QByteArray("\0", 1), 0},
    };
    for (const auto& [file, language] : cases) {
        EXPECT_EQ(LanguageOf(file), language) << file.toHex().constData();
    }
}

TEST_F(ConfigManagerTest, MissingLanguageFileGivesEnglish) { EXPECT_EQ(ConfigManager::GetInstance()->ReadLang(), 0); }

TEST_F(ConfigManagerTest, WriteLangWritesExactlyOneByte)
{
    // Old contents longer than one byte show that the write replaces the file and does not just
    // overwrite its start.
    WriteArvFile(QStringLiteral("lang"), "2 and more old text\n");
    for (int language : {1, 0, 2}) {
        ConfigManager::GetInstance()->WriteLang(language);
        EXPECT_EQ(ReadArvFile(QStringLiteral("lang")), QByteArray::number(language));
        EXPECT_EQ(ConfigManager::GetInstance()->ReadLang(), language);
    }
}

TEST_F(ConfigManagerTest, WriteLangOutsideTheThreeLanguagesWritesNothing)
{
    WriteArvFile(QStringLiteral("lang"), "1");
    // None of these values is written, so the file keeps "1" after each.
    for (int language : {-1, 3, 48}) {
        ConfigManager::GetInstance()->WriteLang(language);
        EXPECT_EQ(ReadArvFile(QStringLiteral("lang")), "1") << language;
    }
}

TEST_F(ConfigManagerTest, FailedLanguageWriteKeepsTheOldFile)
{
    WriteArvFile(QStringLiteral("lang"), "2");
    {
        // The old "2" is still there afterwards, and no other file is left in the folder.
        const NoFileGrowth noRoom;
        ConfigManager::GetInstance()->WriteLang(1);
    }
    EXPECT_EQ(ReadArvFile(QStringLiteral("lang")), "2");
    EXPECT_EQ(ArvFileNames(), QStringList{QStringLiteral("lang")});
}

TEST_F(ConfigManagerTest, WriteLangDoesNotCreateTheFolder)
{
    ConfigManager::GetInstance()->WriteLang(1);
    EXPECT_FALSE(ArvFolderExists());
}

TEST_F(ConfigManagerTest, LocalAddressAndMainWindowAreKept)
{
    ConfigManager* store = ConfigManager::GetInstance();
    std::string ip = "left over";
    // Before any SetLocalIP, the address is empty and replaces what the string held.
    store->GetLocalIP(ip);
    EXPECT_EQ(ip, "");
    store->SetLocalIP("192.0.2.1");
    store->GetLocalIP(ip);
    EXPECT_EQ(ip, "192.0.2.1");
    EXPECT_EQ(store->GetMainWindow(), nullptr);
}

} // namespace
