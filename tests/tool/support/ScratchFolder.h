#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <gtest/gtest.h>

// Runs each case in a fresh working directory (the program's files live under
// "./arv/" relative to it) and goes back to the old one afterwards.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates "./arv/".
    void MakeArvFolder();
    // Writes "./arv/<name>" (creating the folder).
    void WriteArvFile(const QString& name, const QByteArray& content);
    QByteArray ReadArvFile(const QString& name) const;
    bool ArvFileExists(const QString& name) const;
    bool ArvFolderExists() const;
    // The names of the files in "./arv/", sorted.
    QStringList ArvFileNames() const;

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

// While it lives, no file of this process may grow (RLIMIT_FSIZE 0, with the
// signal ignored): every write fails, as on a full disk, even for root.
class NoFileGrowth {
public:
    NoFileGrowth();
    ~NoFileGrowth();
    NoFileGrowth(const NoFileGrowth&) = delete;
    NoFileGrowth& operator=(const NoFileGrowth&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};
