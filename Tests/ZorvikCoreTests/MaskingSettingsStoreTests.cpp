#include "ActivityStore.h"
#include "Files.h"
#include "Redaction/MaskingSettingsStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace zorvik;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

} // namespace

TEST(MaskingSettingsStore, loadTurnsEveryFileIntoAValue)
{
    test::TemporaryHome home;
    const MaskingSettingsStore store = MaskingSettingsStore::inDirectory(home.path());
    EXPECT_EQ(store.url, home.path() + QStringLiteral("/Privacy/masking.json"));
    EXPECT_EQ(store.load(), RedactionOptions::secrets); // no folder, no file

    struct Case {
        QByteArray content;
        bool personalData;
    };
    const QList<Case> cases {
        { R"({"personalData":true})", true },
        { R"({"personalData":false})", false },
        { R"({ "personalData" : true, "other": 1 })", true },
        { "{}", false },
        { R"({"personalData":null})", false },
        { R"({"personalData":"yes"})", true },
        { R"({"personalData":1})", true },
        { "", true },
        { "not json", true },
        { "[true]", true },
    };
    for (const Case& c : cases) {
        Files::writeAtomically(store.url, c.content);
        EXPECT_EQ(store.load().personalData, c.personalData) << c.content.constData();
    }

    // Over the size cap, a valid document reads as unreadable.
    Files::writeAtomically(store.url, R"({"personalData":false})" + QByteArray(64 * 1024, ' '));
    EXPECT_EQ(store.load(), RedactionOptions(true));
    Files::writeAtomically(store.url, R"({"personalData":false})" + QByteArray(64 * 1024 - 22, ' '));
    EXPECT_EQ(store.load(), RedactionOptions(false));

    // A file that exists but cannot be read masks the most. The tests run as
    // root, for whom mode 000 is no obstacle, so a folder stands in its place.
    Files::removeIfExists(store.url);
    ASSERT_TRUE(QDir().mkdir(store.url));
    EXPECT_EQ(store.load(), RedactionOptions(true));
    if (::geteuid() != 0) {
        ASSERT_TRUE(QDir().rmdir(store.url));
        Files::writeAtomically(store.url, R"({"personalData":false})");
        ::chmod(QFile::encodeName(store.url).constData(), 0);
        EXPECT_EQ(store.load(), RedactionOptions(true));
    }
}

TEST(MaskingSettingsStore, saveWritesThePrivateFileAndReplacesIt)
{
    test::TemporaryHome home;
    const MaskingSettingsStore store = MaskingSettingsStore::inDirectory(home.path() + QStringLiteral("/root"));
    store.save(RedactionOptions(true));
    EXPECT_EQ(Files::readIfExists(store.url), QByteArray(R"({"personalData":true})"));
    EXPECT_EQ(modeOf(home.path() + QStringLiteral("/root/Privacy")), 0700u);
    EXPECT_EQ(modeOf(store.url), 0600u);
    EXPECT_EQ(store.load(), RedactionOptions(true));

    ::chmod(QFile::encodeName(store.url).constData(), 0644);
    store.save(RedactionOptions::secrets);
    EXPECT_EQ(Files::readIfExists(store.url), QByteArray(R"({"personalData":false})"));
    EXPECT_EQ(modeOf(store.url), 0600u);
    EXPECT_EQ(store.load(), RedactionOptions::secrets);
    EXPECT_EQ(QDir(home.path() + QStringLiteral("/root/Privacy")).entryList(QDir::Files), QStringList { QStringLiteral("masking.json") });

    // A folder where the file belongs: the error reaches the caller.
    const MaskingSettingsStore blocked(home.path() + QStringLiteral("/blocked.json"));
    ASSERT_TRUE(QDir().mkdir(blocked.url + QStringLiteral("/inner")) || QDir().mkpath(blocked.url + QStringLiteral("/inner")));
    EXPECT_THROW(blocked.save(RedactionOptions(true)), FileError);
}

TEST(MaskingSettingsStore, liesBesideTheActivityDatabase)
{
    test::TemporaryHome home;
    const QString root = home.path() + QStringLiteral("/.local/share/Zorvik");
    ActivityStore store(QUrl::fromLocalFile(root + QStringLiteral("/activity.sqlite")), ActivityStore::AccessMode::readWrite);
    EXPECT_EQ(store.maskingSettings().url, root + QStringLiteral("/Privacy/masking.json"));
}
