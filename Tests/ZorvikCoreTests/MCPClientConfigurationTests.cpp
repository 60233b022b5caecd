#include "MCPClientConfiguration.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace zorvik;

namespace {

MCPClientConfiguration configuration(const QString& path, AppEnvironment environment = AppEnvironment::production())
{
    return MCPClientConfiguration(QUrl::fromLocalFile(path), environment);
}

/// Parses TOML documents with python3's tomllib and gives each back as JSON.
QJsonArray parseToml(const QStringList& documents)
{
    QJsonArray input;
    for (const QString& document : documents)
        input.append(document);
    QProcess python;
    python.start(QStringLiteral("python3"),
                 { QStringLiteral("-c"),
                   QStringLiteral("import json, sys, tomllib\n"
                                  "docs = json.load(sys.stdin)\n"
                                  "json.dump([tomllib.loads(d) for d in docs], sys.stdout)\n") });
    EXPECT_TRUE(python.waitForStarted(10000));
    python.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

} // namespace

TEST(MCPClientConfiguration, ProductionTextsHaveTheirExactForm)
{
    const MCPClientConfiguration config = configuration(QStringLiteral("/usr/local/bin/ZorvikMCP"));
    EXPECT_EQ(config.serverName(), QStringLiteral("zorvik"));
    EXPECT_EQ(config.json(), QStringLiteral("{\n"
                                            "  \"mcpServers\" : {\n"
                                            "    \"zorvik\" : {\n"
                                            "      \"args\" : [\n"
                                            "        \"--environment\",\n"
                                            "        \"production\"\n"
                                            "      ],\n"
                                            "      \"command\" : \"/usr/local/bin/ZorvikMCP\"\n"
                                            "    }\n"
                                            "  }\n"
                                            "}"));
    EXPECT_EQ(config.toml(), QStringLiteral("[mcp_servers.zorvik]\n"
                                            "command = \"/usr/local/bin/ZorvikMCP\"\n"
                                            "args = [\"--environment\", \"production\"]"));
}

TEST(MCPClientConfiguration, DevelopmentUsesItsOwnNameAndFlavour)
{
    const MCPClientConfiguration config = configuration(QStringLiteral("/opt/z/bin/ZorvikMCP"), AppEnvironment::development());
    EXPECT_EQ(config.serverName(), QStringLiteral("zorvik-dev"));
    const QJsonObject servers = QJsonDocument::fromJson(config.json().toUtf8()).object()[u"mcpServers"].toObject();
    ASSERT_EQ(servers.keys(), QStringList { QStringLiteral("zorvik-dev") });
    EXPECT_EQ(servers[u"zorvik-dev"].toObject()[u"args"].toArray(),
              (QJsonArray { QStringLiteral("--environment"), QStringLiteral("development") }));
    EXPECT_TRUE(config.toml().startsWith(QStringLiteral("[mcp_servers.zorvik-dev]\n")));
    EXPECT_TRUE(config.toml().endsWith(QStringLiteral("args = [\"--environment\", \"development\"]")));
}

TEST(MCPClientConfiguration, AwkwardPathsSurviveBothParsers)
{
    const QStringList paths {
        QStringLiteral("/home/ann/My Apps/Zorvik/bin/ZorvikMCP"),
        QStringLiteral("/home/ann/\"quoted\"/ZorvikMCP"),
        QStringLiteral("/home/ann/back\\slash\\/ZorvikMCP"),
        QString::fromUtf8("/home/jürgen/程序 🧭/ZorvikMCP"),
        QStringLiteral("/tmp/tab\there/new\nline/ZorvikMCP"),
        QStringLiteral("/tmp/bell") + QChar(0x07) + QStringLiteral("del") + QChar(0x7F) + QStringLiteral("nel")
            + QChar(0x85) + QStringLiteral("/ZorvikMCP"),
    };
    QStringList tomls;
    for (const QString& path : paths) {
        const MCPClientConfiguration config = configuration(path);
        ASSERT_EQ(config.helperPath(), path);
        tomls.append(config.toml());

        const QString json = config.json();
        const bool slashesPlain = !path.contains(u'\\');
        if (slashesPlain) {
            EXPECT_FALSE(json.contains(QStringLiteral("\\/"))) << json.toStdString();
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
        const QJsonObject root = document.object();
        ASSERT_EQ(root.keys(), QStringList { QStringLiteral("mcpServers") });
        const QJsonObject servers = root[u"mcpServers"].toObject();
        ASSERT_EQ(servers.size(), 1);
        EXPECT_EQ(servers[u"zorvik"].toObject()[u"command"].toString(), path);
        EXPECT_LT(json.indexOf(QStringLiteral("\"args\"")), json.indexOf(QStringLiteral("\"command\"")));

        const QString toml = config.toml();
        if (slashesPlain) {
            EXPECT_FALSE(toml.contains(QStringLiteral("\\/"))) << toml.toStdString();
        }
        for (const QChar c : toml)
            EXPECT_TRUE(c == u'\n' || !(c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)))
                << "raw control character U+" << std::hex << unsigned(c.unicode());
    }

    const QJsonArray parsed = parseToml(tomls);
    ASSERT_EQ(parsed.size(), paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QJsonObject server = parsed[i].toObject()[u"mcp_servers"].toObject()[u"zorvik"].toObject();
        EXPECT_EQ(server[u"command"].toString(), paths[i]);
        EXPECT_EQ(server[u"args"].toArray(), (QJsonArray { QStringLiteral("--environment"), QStringLiteral("production") }));
    }
    // Quotation marks and reverse solidi are escaped with a backslash, as written.
    EXPECT_TRUE(tomls[1].contains(QStringLiteral("\\\"quoted\\\"")));
    EXPECT_TRUE(tomls[2].contains(QStringLiteral("back\\\\slash\\\\/")));
}

TEST(MCPClientConfiguration, PromptWrapsBothSnippetsUnderTheLanguagesIntroduction)
{
    const MCPClientConfiguration config = configuration(QStringLiteral("/home/ann/My Apps/ZorvikMCP"));
    const QString tail = QStringLiteral("\n\nJSON:\n```json\n") + config.json() + QStringLiteral("\n```\n\nCodex TOML:\n```toml\n")
        + config.toml() + QStringLiteral("\n```");
    const QString english = config.prompt(AppLanguage::english);
    const QString chinese = config.prompt(AppLanguage::simplifiedChinese);
    EXPECT_TRUE(english.endsWith(tail));
    EXPECT_TRUE(chinese.endsWith(tail));
    EXPECT_TRUE(english.startsWith(QStringLiteral("Configure the local Zorvik MCP server")));
    EXPECT_TRUE(chinese.startsWith(QString::fromUtf8("请帮我在当前使用的 Agent 客户端中配置 Zorvik 本地 MCP")));
}
