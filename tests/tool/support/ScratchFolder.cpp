/*
 * Gives each test case its own temporary working directory, so every relative path under "arv/"
 * used by these helpers lands inside it, and TearDown puts the old directory back. NoFileGrowth
 * lowers the soft file-size limit to zero and ignores SIGXFSZ for its lifetime, then restores
 * both.
 */
#include "ScratchFolder.h"

#include <QDir>
#include <QFile>

#include <csignal>

void ScratchFolderTest::SetUp()
{
    ASSERT_TRUE(m_folder.isValid());
    m_previous = QDir::currentPath();
    // The working directory is shared by the whole process, which is why TearDown must restore it;
    // SetUp stops here when the temporary folder could not be made.
    ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
}

void ScratchFolderTest::TearDown() { QDir::setCurrent(m_previous); }

void ScratchFolderTest::MakeArvFolder() { ASSERT_TRUE(QDir().mkpath(QStringLiteral("arv"))); }

void ScratchFolderTest::WriteArvFile(const QString& name, const QByteArray& content)
{
    MakeArvFolder();
    QFile file(QStringLiteral("arv/") + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray ScratchFolderTest::ReadArvFile(const QString& name) const
{
    QFile file(QStringLiteral("arv/") + name);
    // A file that cannot be opened, a missing one included, reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ScratchFolderTest::ArvFileExists(const QString& name) const
{
    return QFile::exists(QStringLiteral("arv/") + name);
}

bool ScratchFolderTest::ArvFolderExists() const { return QDir(QStringLiteral("arv")).exists(); }

QStringList ScratchFolderTest::ArvFileNames() const
{
    return QDir(QStringLiteral("arv")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

NoFileGrowth::NoFileGrowth()
{
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit none = m_previous;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
}

NoFileGrowth::~NoFileGrowth()
{
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}
