#include "Files.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

using namespace zorvik;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

TEST(Files, AtomicWriteIsNeverReadableByOthers)
{
    UmaskScope umask(022);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/a/b";
    const QString target = folder + "/data.json";

    // Watch the folder while many writes happen: no entry may ever be readable by group or others.
    std::atomic<bool> stop { false };
    std::atomic<int> wideFiles { 0 };
    Files::ensureDirectory(folder);
    std::thread watcher([&] {
        while (!stop.load()) {
            for (const QString& name : entries(folder)) {
                const mode_t mode = modeOf(folder + "/" + name);
                if (mode != 0 && (mode & 077) != 0)
                    ++wideFiles;
            }
        }
    });
    for (int i = 0; i < 200; ++i)
        Files::writeAtomically(target, QByteArray("{\"n\":") + QByteArray::number(i) + "}");
    stop = true;
    watcher.join();

    EXPECT_EQ(wideFiles.load(), 0);
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(dir.path() + "/a"), 0700u);
    EXPECT_EQ(entries(folder), QStringList({ "data.json" }));
    EXPECT_EQ(Files::readIfExists(target), QByteArray("{\"n\":199}"));
}

TEST(Files, FailedWriteLeavesNoTemporaryFileAndKeepsTheOldContent)
{
    QTemporaryDir dir;
    const QString target = dir.path() + "/data.json";
    Files::writeAtomically(target, "old");
    // A folder in the way of the rename makes the last step fail.
    const QString blocked = dir.path() + "/blocked";
    QDir().mkpath(blocked + "/inside");
    EXPECT_THROW(Files::writeAtomically(blocked, "new"), FileError);
    EXPECT_EQ(entries(dir.path()), QStringList({ "blocked", "data.json" }));
    EXPECT_EQ(Files::readIfExists(target), QByteArray("old"));
}

TEST(Files, ReadRemoveAndSafeNames)
{
    QTemporaryDir dir;
    EXPECT_FALSE(Files::readIfExists(dir.path() + "/none").has_value());
    EXPECT_NO_THROW(Files::removeIfExists(dir.path() + "/none"));
    for (const char* bad : { "", ".", "..", "a/b", "../x" })
        EXPECT_FALSE(Files::isSafeFileName(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(Files::isSafeFileName(QString("a") + QChar(0)));
    EXPECT_TRUE(Files::isSafeFileName("E621E1F8-C36C-495A-93FC-0C247A3E6E5F.jpg"));
    EXPECT_THROW(Files::childPath(dir.path(), ".."), FileError);
}

TEST(Files, ReadsOnlyRegularFilesWithoutWaitingAndWithinTheirLimit)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString device = dir.filePath("device");
    ASSERT_EQ(::symlink("/dev/null", device.toLocal8Bit().constData()), 0);
    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString atLimit = dir.filePath("at-limit");
    Files::writeAtomically(atLimit, QByteArray(1000, 'a'));
    const QString overLimit = dir.filePath("over-limit");
    Files::writeAtomically(overLimit, QByteArray(1001, 'a'));
    // A sparse gigabyte: refused by its size before a byte is read.
    const QString sparse = dir.filePath("sparse");
    Files::writeAtomically(sparse, QByteArray());
    ASSERT_EQ(::truncate(sparse.toLocal8Bit().constData(), off_t(1) << 30), 0);

    struct Case {
        QString path;
        int code; // 0: read
    };
    const QList<Case> cases {
        { fifo, EINVAL }, { device, EINVAL }, { folder, EISDIR }, { atLimit, 0 }, { overLimit, EFBIG }, { sparse, EFBIG },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        int code = -1;
        std::optional<QByteArray> bytes;
        EXPECT_TRUE(test::finishesWithin(5, { fifo }, [&] {
            try {
                bytes = Files::readIfExists(c.path, 1000);
                code = 0;
            } catch (const FileError& error) {
                code = error.code();
            }
        }));
        EXPECT_EQ(code, c.code);
        if (c.code == 0) {
            EXPECT_EQ(bytes, QByteArray(1000, 'a'));
        }
    }
    // Without a limit a regular file is read whole; the checks of the path stay.
    EXPECT_EQ(Files::readIfExists(overLimit), QByteArray(1001, 'a'));
    EXPECT_THROW(Files::requireRegularFileIfExists(fifo), FileError);
    EXPECT_THROW(Files::requireRegularFileIfExists(folder), FileError);
    EXPECT_NO_THROW(Files::requireRegularFileIfExists(atLimit));
    EXPECT_NO_THROW(Files::requireRegularFileIfExists(dir.filePath("none")));
}

} // namespace
