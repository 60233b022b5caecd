// The access file and the last-client file.
#include "MCPAccessStore.h"
#include "MCPClientBeaconStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zorvik;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

TEST(MCPAccessStore, SavesPrivatelyWithAFreshRevisionAndReadsStrictly)
{
    QTemporaryDir root;
    const MCPAccessStore store(root.path());
    const MCPAccess absent1 = store.load();
    const MCPAccess absent2 = store.load();
    EXPECT_FALSE(absent1.enabled);
    EXPECT_FALSE(absent1.includeAppContent);
    EXPECT_NE(absent1.revision, absent2.revision);
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/MCP"));

    ASSERT_TRUE(QDir(root.path()).mkdir("MCP"));
    ::chmod(QFile::encodeName(root.path() + "/MCP").constData(), 0755);
    store.save(true, false);
    EXPECT_EQ(modeOf(root.path() + "/MCP"), 0700u);
    EXPECT_EQ(modeOf(store.url), 0600u);
    const MCPAccess saved = store.load();
    EXPECT_TRUE(saved.enabled);
    EXPECT_FALSE(saved.includeAppContent);
    QFile file(store.url);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, R"({"enabled":true,"includeAppContent":false,"revision":")"
                         + saved.revision.toString(QUuid::WithoutBraces).toUpper().toLatin1() + "\"}");
    store.save(true, false);
    EXPECT_NE(store.load().revision, saved.revision);

    // Lower-case revisions and extra keys load; the next save writes upper case.
    writeFile(store.url, R"({"revision":"0f8fad5b-d9cb-469f-a165-70867728950e","extra":1,"includeAppContent":true,"enabled":false})");
    EXPECT_EQ(store.load().revision, QUuid::fromString(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")));
    for (const QByteArray& bad : { QByteArray("{}"), QByteArray(R"({"enabled":true})"),
                                   QByteArray(R"({"enabled":1,"includeAppContent":false,"revision":"0f8fad5b-d9cb-469f-a165-70867728950e"})"),
                                   QByteArray(R"({"enabled":true,"includeAppContent":false,"revision":"{0f8fad5b-d9cb-469f-a165-70867728950e}"})"),
                                   QByteArray(MCPAccessStore::maximumFileSize + 1, ' ') }) {
        writeFile(store.url, bad);
        EXPECT_ANY_THROW(store.load()) << bad.left(80).toStdString();
    }
    // Saving over an unreadable file repairs it.
    store.save(false, false);
    EXPECT_FALSE(store.load().enabled);
}

TEST(MCPClientBeaconStore, CleansNamesAndReadsOnlyTheWholeSecondForm)
{
    struct Case {
        QString raw;
        QString stored;
    };
    const QList<Case> cases {
        { "Claude\r\nCode\u2028 cli\t", "ClaudeCode cli\t" },
        { QString(90, 'n'), QString(80, 'n') },
        { "\n\u0085\u2029", "MCP client" },
        { "", "MCP client" },
    };
    QTemporaryDir root;
    const MCPClientBeaconStore store(root.path());
    EXPECT_FALSE(store.load());
    for (const Case& testCase : cases) {
        store.record(testCase.raw, 1772409600.75);
        const std::optional<MCPClientBeacon> beacon = store.load();
        ASSERT_TRUE(beacon);
        EXPECT_EQ(beacon->client, testCase.stored);
        EXPECT_EQ(beacon->connectedAt, 1772409600.0);
    }
    EXPECT_EQ(modeOf(store.url), 0600u);
    EXPECT_EQ(modeOf(root.path() + "/MCP"), 0700u);

    writeFile(store.url, R"({"client":"x","connectedAt":"2026-03-02T00:00:00.5Z"})");
    EXPECT_FALSE(store.load());
    writeFile(store.url, R"({"client":"x","connectedAt":"2026-03-02T00:00:00"})");
    EXPECT_FALSE(store.load());

    const QList<std::pair<QString, QString>> names { { "my-CLAUDE-agent", "Claude Code" }, { "cursor-vscode", "Cursor" },
                                                     { "OpenAI Codex", "Codex" }, { "Cursor with claude", "Claude Code" },
                                                     { "Zed Agent", "Zed Agent" } };
    for (const auto& [name, shown] : names)
        EXPECT_EQ((MCPClientBeacon { name, 0 }.displayName()), shown);
}
