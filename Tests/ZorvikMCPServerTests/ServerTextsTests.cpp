// What the server tells agents and how clients are told to start it.
#include "MCPClientConfiguration.h"
#include "MCPHistoryTools.h"
#include "Prompts/MCPPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace zorvik;

TEST(ServerTexts, NameNoMacOnlyFacility)
{
    QStringList texts { MCPPrompts::serverInstructions, MCPPrompts::captureNotice, MCPPrompts::sourceNotice,
                        MCPPrompts::appshotNotice,      MCPPrompts::noAppshot,     MCPPrompts::accessDisabled,
                        MCPPrompts::unreadableAccess,   MCPPrompts::requestFailed };
    // Every tool and argument description, as clients list them.
    texts.append(QString::fromUtf8(QJsonDocument(MCPHistoryTools::tools()).toJson(QJsonDocument::Compact)));
    const QRegularExpression macOnly(QStringLiteral("\\bMac\\b|macOS|Option key|bundle ID|com\\.apple|Keychain|"
                                                    "System Settings|Finder|\u2318|\u2325"));
    for (const QString& text : texts)
        EXPECT_FALSE(macOnly.match(text).hasMatch()) << macOnly.match(text).captured().toStdString() << " in "
                                                     << text.left(120).toStdString();

    EXPECT_TRUE(MCPPrompts::getAppshot.contains(QStringLiteral("(both Alt keys unless they changed it)")));
    EXPECT_TRUE(MCPPrompts::noAppshot.contains(QStringLiteral("(both Alt keys by default)")));
    EXPECT_TRUE(MCPPrompts::sourceNotice.contains(QStringLiteral("were hidden on the user's computer;")));
    EXPECT_EQ(MCPPrompts::applicationID, QStringLiteral("Optional exact application ID, for example firefox."));
}

TEST(ClientConfigurationHelper, TheSnippetsNameTheZorvikMCPOfThisBuild)
{
    // The test program lies in the build tree's bin folder, beside ZorvikMCP.
    const MCPClientConfiguration configuration(MCPClientConfiguration::installedHelperURL(), AppEnvironment::development());
    const QString helper = configuration.helperPath();
    EXPECT_EQ(helper, QDir::cleanPath(QStringLiteral(ZORVIK_BIN_DIR "/ZorvikMCP")));
    const QJsonObject server = QJsonDocument::fromJson(configuration.json().toUtf8())
                                   .object()[u"mcpServers"].toObject()[u"zorvik-dev"].toObject();
    EXPECT_EQ(server[u"command"].toString(), helper);
    EXPECT_TRUE(configuration.toml().contains(MCPClientConfiguration::tomlString(helper)));

    // The snippet's command line starts the server.
    QProcess process;
    process.start(helper, { QStringLiteral("--help") });
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().startsWith("ZorvikMCP \xE2\x80\x94 local, read-only Zorvik history"));
}

TEST(ClientConfigurationHelper, FoundBesideTheProgramOrInTheBinFolderOfItsTree)
{
    struct Case {
        const char* name;
        QString programFolder;
        QStringList helpers; // executables to create
        QString expected;
    };
    const QList<Case> cases {
        { "installed side by side", "prefix/bin", { "prefix/bin/ZorvikMCP" }, "prefix/bin/ZorvikMCP" },
        { "program in another folder of the prefix", "prefix/libexec", { "prefix/bin/ZorvikMCP" },
          "prefix/bin/ZorvikMCP" },
        { "program at the top of a build tree", "build", { "build/bin/ZorvikMCP" }, "build/bin/ZorvikMCP" },
        { "beside wins", "prefix/bin", { "prefix/bin/ZorvikMCP", "prefix/bin/bin/ZorvikMCP" }, "prefix/bin/ZorvikMCP" },
        { "nothing found: where it belongs", "prefix/bin", {}, "prefix/bin/ZorvikMCP" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath(c.programFolder));
        for (const QString& helper : c.helpers) {
            const QString path = dir.filePath(helper);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        const QUrl url = MCPClientConfiguration::installedHelperURL(dir.filePath(c.programFolder));
        EXPECT_EQ(url.toLocalFile(), QDir::cleanPath(dir.filePath(c.expected)));
    }
}
