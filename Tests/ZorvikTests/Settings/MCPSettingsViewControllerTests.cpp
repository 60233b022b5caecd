// The MCP page over a temporary storage root: the access file's effects, the
// disabled states and the copied client entries.
#include "Settings/MCPSettingsViewController.h"
#include "Settings/SettingsPathView.h"

#include "Files.h"
#include "L10n.h"
#include "MCPAccessStore.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

class MCPPageTest : public ::testing::Test {
protected:
    MCPPageTest()
    {
        QFile file(helperPath());
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString helperPath() const { return root.path() + "/bin dir/ZorvikMCP"; }
    QString accessPath() const { return root.path() + "/MCP/access.json"; }

    std::unique_ptr<MCPSettingsViewController> makePage(bool preview = false, bool withLocation = true,
                                                        std::optional<QString> helper = std::nullopt,
                                                        AppEnvironment environment = AppEnvironment::production())
    {
        const std::optional<QUrl> database =
            withLocation ? std::optional<QUrl>(QUrl::fromLocalFile(root.path() + "/activity.sqlite")) : std::nullopt;
        return std::make_unique<MCPSettingsViewController>(preview, database, QGuiApplication::clipboard(),
                                                           QUrl::fromLocalFile(helper.value_or(helperPath())),
                                                           environment);
    }

    static QCheckBox* access(const QWidget& page) { return page.findChild<QCheckBox*>("mcp-access-enabled"); }
    static QCheckBox* content(const QWidget& page) { return page.findChild<QCheckBox*>("mcp-share-app-text"); }
    static QAbstractButton* button(const QWidget& page, const char* name)
    {
        return page.findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    MCPAccess stored() const { return MCPAccessStore(root.path()).load(); }

    QTemporaryDir root;
    bool madeBin = QDir().mkpath(root.path() + "/bin dir");
};

} // namespace

TEST_F(MCPPageTest, TheSwitchesWriteTheAccessFile)
{
    auto page = makePage();
    EXPECT_EQ(page->objectName(), "mcp-inline-settings");
    EXPECT_FALSE(access(*page)->isChecked());
    EXPECT_TRUE(access(*page)->isEnabled());
    EXPECT_FALSE(content(*page)->isEnabled());
    EXPECT_FALSE(QFile::exists(accessPath()));

    access(*page)->click();
    EXPECT_TRUE(stored().enabled);
    EXPECT_FALSE(stored().includeAppContent);
    EXPECT_EQ(page->notice(), "MCP permission saved.");
    EXPECT_TRUE(content(*page)->isEnabled());

    content(*page)->click();
    EXPECT_TRUE(stored().includeAppContent);

    // Switching access off keeps the content choice.
    access(*page)->click();
    EXPECT_FALSE(stored().enabled);
    EXPECT_TRUE(stored().includeAppContent);
    EXPECT_EQ(page->notice(), "MCP access is off.");
    EXPECT_TRUE(content(*page)->isChecked());
    EXPECT_FALSE(content(*page)->isEnabled());
}

TEST_F(MCPPageTest, AFailedSaveSaysWhyInTheInterfaceLanguage)
{
    auto page = makePage();
    // A file where the MCP folder belongs: the access file cannot be written.
    QFile blocker(root.path() + "/MCP");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    access(*page)->click();
    ASSERT_TRUE(page->notice().has_value());
    EXPECT_TRUE(page->notice()->startsWith("Couldn't save MCP permission: The file couldn't be accessed (error "))
        << page->notice()->toStdString();
}

TEST_F(MCPPageTest, AStaleContentToggleWritesNothing)
{
    MCPAccessStore(root.path()).save(true, false);
    auto page = makePage();
    QCheckBox* stale = content(*page);
    ASSERT_TRUE(stale->isEnabled());
    MCPAccessStore(root.path()).save(false, false); // changed elsewhere
    const QUuid revision = stored().revision;
    stale->click();
    EXPECT_EQ(stored().revision, revision);
    EXPECT_FALSE(page->access().enabled); // reloaded
}

TEST_F(MCPPageTest, ADamagedFileSaysSoInPlainWords)
{
    Files::ensureDirectory(root.path() + "/MCP");
    // Not JSON, JSON of another shape, a field of the wrong type.
    for (const char* damaged : { "{\"enabled\":", "[]", "{\"enabled\":\"yes\"}" }) {
        SCOPED_TRACE(damaged);
        Files::writeAtomically(accessPath(), damaged);
        auto page = makePage();
        ASSERT_TRUE(page->loadError().has_value());
        EXPECT_EQ(*page->loadError(), L10n::format("Couldn't read MCP permission. Access is unavailable until the "
                                                   "file is repaired or reset. %@",
                                                   L10n::tr("The file is damaged.")));
    }
}

TEST_F(MCPPageTest, AnUnreadableFileDisablesBothUntilReset)
{
    Files::ensureDirectory(root.path() + "/MCP");
    Files::writeAtomically(accessPath(), "{\"enabled\":");
    auto page = makePage();
    ASSERT_TRUE(page->loadError().has_value());
    EXPECT_FALSE(access(*page)->isEnabled());
    EXPECT_FALSE(content(*page)->isEnabled());
    ASSERT_NE(button(*page, "mcp-retry"), nullptr);
    button(*page, "mcp-retry")->click();
    EXPECT_TRUE(page->loadError().has_value());

    button(*page, "mcp-reset")->click();
    EXPECT_FALSE(page->loadError().has_value());
    EXPECT_EQ(button(*page, "mcp-reset"), nullptr);
    EXPECT_TRUE(access(*page)->isEnabled());
    EXPECT_FALSE(stored().enabled);
}

TEST_F(MCPPageTest, DisabledStates)
{
    struct Case {
        const char* name;
        bool preview, location, helper;
        bool switchable, copyable;
    };
    const Case cases[] = {
        { "preview", true, true, true, false, false },
        { "no location", false, false, true, false, true },
        { "missing helper", false, true, false, true, false },
    };
    for (const Case& c : cases) {
        auto page = makePage(c.preview, c.location,
                             c.helper ? std::nullopt : std::optional<QString>(root.path() + "/nowhere/ZorvikMCP"));
        EXPECT_EQ(access(*page)->isEnabled(), c.switchable) << c.name;
        EXPECT_EQ(button(*page, "copy-mcp-prompt")->isEnabled(), c.copyable) << c.name;
        EXPECT_EQ(page->findChild<QLabel*>("mcp-helper-missing") != nullptr, !c.helper) << c.name;
        button(*page, "mcp-manual-configuration")->click();
        ASSERT_NE(button(*page, "copy-mcp-json"), nullptr) << c.name;
        EXPECT_EQ(button(*page, "copy-mcp-json")->isEnabled(), c.copyable) << c.name;
        EXPECT_EQ(button(*page, "copy-mcp-toml")->isEnabled(), c.copyable) << c.name;
    }
    // A helper that is there but cannot be run counts as missing.
    QFile(helperPath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(makePage()->isHelperAvailable());
}

TEST_F(MCPPageTest, TheCopiedEntriesParseBackAndNameTheFlavour)
{
    for (auto [environment, server, flavour] :
         { std::tuple { AppEnvironment::production(), "zorvik", "production" },
           std::tuple { AppEnvironment::development(), "zorvik-dev", "development" } }) {
        auto page = makePage(false, true, std::nullopt, environment);
        button(*page, "mcp-manual-configuration")->click();
        EXPECT_EQ(page->findChild<SettingsPathView*>("mcp-helper-path")->path(), helperPath());

        button(*page, "copy-mcp-json")->click();
        EXPECT_EQ(page->notice()->left(12), "JSON copied.");
        const QJsonObject entry = QJsonDocument::fromJson(QGuiApplication::clipboard()->text().toUtf8())
                                      .object()["mcpServers"]
                                      .toObject()[QString::fromLatin1(server)]
                                      .toObject();
        EXPECT_EQ(entry["command"].toString(), helperPath());
        EXPECT_EQ(entry["args"].toArray().at(1).toString(), QString::fromLatin1(flavour));

        button(*page, "copy-mcp-toml")->click();
        const QString toml = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(toml.startsWith(QStringLiteral("[mcp_servers.%1]").arg(QString::fromLatin1(server)))) << toml.toStdString();
        EXPECT_TRUE(toml.contains(QStringLiteral("command = \"%1\"").arg(helperPath()))) << toml.toStdString();
        EXPECT_TRUE(toml.contains(QString::fromLatin1(flavour)));

        button(*page, "copy-mcp-prompt")->click();
        EXPECT_EQ(page->notice(), "Setup prompt copied. Paste it into your agent to connect Zorvik.");
        EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(helperPath()));
        EXPECT_FALSE(page->noticeIsError());
    }
}

TEST_F(MCPPageTest, TheDisclosureKeepsTheNotice)
{
    auto page = makePage();
    access(*page)->click();
    button(*page, "mcp-manual-configuration")->click();
    EXPECT_NE(page->findChild<QWidget*>("mcp-manual-card"), nullptr);
    button(*page, "mcp-manual-configuration")->click();
    EXPECT_EQ(page->findChild<QWidget*>("mcp-manual-card"), nullptr);
    EXPECT_NE(page->findChild<QLabel*>("mcp-notice"), nullptr);
}
