#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

ProgramRun run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = {})
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        result.errors = QStringLiteral("timed out");
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

/// The keys of a desktop entry's [Desktop Entry] group.
QMap<QString, QString> desktopEntry(const QString& path)
{
    QMap<QString, QString> keys;
    bool inGroup = false;
    for (const QString& line : readText(path).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

/// One install of the build into a temporary prefix, as the README gives it
/// (stripped), shared by the tests of this suite.
class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_prefix = std::make_unique<QTemporaryDir>();
        s_install = run(QStringLiteral(ZORVIK_CMAKE),
                        { "--install", QStringLiteral(ZORVIK_BUILD_DIR), "--prefix", s_prefix->path(), "--strip" });
    }
    static void TearDownTestSuite() { s_prefix.reset(); }

    void SetUp() override
    {
        ASSERT_EQ(s_install.exitCode, 0) << s_install.output.toStdString() << s_install.errors.toStdString();
    }

    static QString path(const QString& relative) { return s_prefix->filePath(relative); }

    static std::unique_ptr<QTemporaryDir> s_prefix;
    static ProgramRun s_install;
};

std::unique_ptr<QTemporaryDir> Install::s_prefix;
ProgramRun Install::s_install;

TEST_F(Install, PutsTheProgramsTheDesktopEntryTheIconAndTheMetainfoInThePrefix)
{
    // The programs, and nothing of the tests.
    QStringList programs = QDir(path("bin")).entryList(QDir::Files);
    QStringList expected { "ZorvikMCP" };
    if (ZORVIK_HAS_APP)
        expected.prepend("Zorvik");
    EXPECT_EQ(programs, expected);
    for (const QString& program : expected) {
        EXPECT_TRUE(QFileInfo(path("bin/" + program)).isExecutable()) << program.toStdString();
        // The debug information stays in the build: a fraction of the built program's size.
        EXPECT_LT(QFileInfo(path("bin/" + program)).size(),
                  QFileInfo(QStringLiteral(ZORVIK_BUILD_DIR "/bin/") + program).size() / 4)
            << program.toStdString();
    }

    const QMap<QString, QString> entry = desktopEntry(path("share/applications/app.zorvik.mac.desktop"));
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(entry.value("Name"), "Zorvik");
    EXPECT_EQ(entry.value("Exec"), "Zorvik");
    EXPECT_EQ(entry.value("Icon"), "app.zorvik.mac");
    EXPECT_TRUE(entry.value("Categories").split(';').contains("Utility")) << entry.value("Categories").toStdString();

    QFile icon(path("share/icons/hicolor/scalable/apps/app.zorvik.mac.svg"));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&icon);
    ASSERT_TRUE(svg.readNextStartElement()) << svg.errorString().toStdString();
    EXPECT_EQ(svg.name(), QLatin1String("svg"));

    const QString metainfo = path("share/metainfo/app.zorvik.mac.metainfo.xml");
    const QString text = readText(metainfo);
    EXPECT_TRUE(text.contains("<id>app.zorvik.mac</id>"));
    EXPECT_TRUE(text.contains("<launchable type=\"desktop-id\">app.zorvik.mac.desktop</launchable>"));
    const QString appstream = QStandardPaths::findExecutable("appstreamcli");
    if (!appstream.isEmpty()) {
        const ProgramRun validation = run(appstream, { "validate", "--no-net", "--strict", metainfo });
        EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString() << validation.errors.toStdString();
    } else {
        const ProgramRun wellFormed = run(QStringLiteral("xmllint"), { "--noout", metainfo });
        EXPECT_EQ(wellFormed.exitCode, 0) << wellFormed.errors.toStdString();
    }
}

// The installed server runs on its own, with the bare environment agent clients give it, and finds
// its Chinese texts inside itself.
TEST_F(Install, InstalledServerRunsAndSpeaksBothLanguages)
{
    QTemporaryDir home;
    struct Case {
        const char* language; // null: none set
        QStringList arguments;
        int exitCode;
        QString output;
        QString errors;
    } cases[] = {
        { nullptr, { "--help" }, 0, QString::fromUtf8("ZorvikMCP \u2014 local, read-only Zorvik history over MCP stdio.\n"), {} },
        { "zh-Hans", { "--help" }, 0, QString::fromUtf8("ZorvikMCP \u2014 local, read-only Zorvik history over MCP stdio.\n"), {} },
        { "zh-Hans", { "--bogus" }, 1, {},
          QString::fromUtf8("ZorvikMCP: 请使用 ZorvikMCP [--environment development|production]。运行 --help 查看详情。\n") },
        { "en", { "--bogus" }, 1, {},
          "ZorvikMCP: Use ZorvikMCP [--environment development|production]. Run --help for details.\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.language ? c.language : "no language") + (" " + c.arguments.join(' ').toStdString()));
        QProcessEnvironment environment;
        environment.insert("HOME", home.path());
        if (c.language)
            environment.insert("ZORVIK_LANGUAGE", c.language);
        const ProgramRun result = run(path("bin/ZorvikMCP"), c.arguments, environment);
        EXPECT_EQ(result.exitCode, c.exitCode);
        if (c.output.isEmpty())
            EXPECT_EQ(result.output, QString());
        else
            EXPECT_TRUE(result.output.startsWith(c.output)) << result.output.toStdString();
        EXPECT_EQ(result.errors, c.errors);
    }
}

} // namespace
