#include "ActivitySource.h"
#include "Json.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

struct SourceCase {
    QString reported;
    std::optional<ActivitySource::Kind> kind; // absent: refused
    QString location;
};

// "/" followed by clusters that are one character each but more than one code unit.
QString pathOfCharacters(qsizetype characters, const QString& unit)
{
    return QStringLiteral("/") + unit.repeated(characters - 1);
}

TEST(ActivitySource, ReportedLocationsAreCleanedOrRefused)
{
    using Kind = ActivitySource::Kind;
    const QString emoji = QString::fromUtf8("👨‍👩‍👧");
    const QString accented = QStringLiteral("e\u0301");
    const QString webPrefix = QStringLiteral("https://example.com/");
    const QString longWeb = webPrefix + QString(2048 - webPrefix.size(), u'a');

    const QList<SourceCase> cases = {
        // Web pages keep scheme, host, port and path only; host case and escapes stay.
        { "https://user:secret@Example.COM:8443/a/b%20c/?q=token#frag", Kind::web, "https://Example.COM:8443/a/b%20c/" },
        { "http://example.com", Kind::web, "http://example.com" },
        { "HTTPS://example.com/x?y", Kind::web, "HTTPS://example.com/x" },
        { "https://[::1]:8080/p#f", Kind::web, "https://[::1]:8080/p" },
        { "  https://example.com/page \n", Kind::web, "https://example.com/page" },
        { longWeb + "?query=much-longer-than-the-limit", Kind::web, longWeb },
        { longWeb + "a", std::nullopt, {} },
        { "https:///nohost", std::nullopt, {} },
        { "http:example.com", std::nullopt, {} },
        { "https://exa mple.com/", std::nullopt, {} },
        { "https://example.com/%zz", std::nullopt, {} },
        // Other schemes and scheme-less texts give nothing.
        { "mailto:someone@example.com", std::nullopt, {} },
        { "data:text/plain,hello", std::nullopt, {} },
        { "ftp://example.com/file", std::nullopt, {} },
        { "about:blank", std::nullopt, {} },
        { "example.com/page", std::nullopt, {} },
        { "~/Documents/report.txt", std::nullopt, {} },
        { "", std::nullopt, {} },
        // File URLs give their decoded path; only a local host is accepted.
        { "file:///Users/me/My%20File.txt", Kind::file, "/Users/me/My File.txt" },
        { "FILE://localhost/tmp/x", Kind::file, "/tmp/x" },
        { "file:/tmp/y/", Kind::file, "/tmp/y" },
        { "file:///", Kind::file, "/" },
        { "file://otherhost/tmp/x", std::nullopt, {} },
        { "file://LOCALHOST/tmp/x", std::nullopt, {} },
        { "file:///tmp/a%00b", std::nullopt, {} },
        { "file:relative/path", std::nullopt, {} },
        // Paths are taken as they are, trimmed; one final slash goes but the root stays.
        { " /tmp/report.txt\t", Kind::file, "/tmp/report.txt" },
        { "/", Kind::file, "/" },
        { "/tmp/dir/", Kind::file, "/tmp/dir" },
        { "/tmp/dir//", Kind::file, "/tmp/dir/" },
        { "/tmp/a?b#c", Kind::file, "/tmp/a?b#c" },
        { QStringLiteral("/tmp/a") + QChar(u'\0') + "b", std::nullopt, {} },
        // Limits count characters: emoji sequences and combining marks count as one.
        { pathOfCharacters(2048, emoji), Kind::file, pathOfCharacters(2048, emoji) },
        { pathOfCharacters(2049, emoji), std::nullopt, {} },
        { pathOfCharacters(2048, accented), Kind::file, pathOfCharacters(2048, accented) },
        { pathOfCharacters(2049, accented), std::nullopt, {} },
        { "file://" + pathOfCharacters(2048, "a"), Kind::file, pathOfCharacters(2048, "a") },
        { "file://" + pathOfCharacters(2049, "a"), std::nullopt, {} },
    };
    for (const SourceCase& c : cases) {
        const std::optional<ActivitySource> source = ActivitySource::fromReported(c.reported);
        const std::string label = c.reported.left(80).toStdString();
        ASSERT_EQ(source.has_value(), c.kind.has_value()) << label;
        if (!source)
            continue;
        EXPECT_EQ(source->kind(), *c.kind) << label;
        EXPECT_EQ(source->location(), c.location) << label;
    }
}

TEST(ActivitySource, UrlTextsKeepSchemeHostPortAndPathAsWritten)
{
    using Kind = ActivitySource::Kind;
    const QList<SourceCase> cases = {
        { "https://me:pw@Example.COM:8080/a%20b/%7Euser/%41?session=1#top", Kind::web,
          "https://Example.COM:8080/a%20b/%7Euser/%41" },
        { "HTTP://WWW.Example.org/Path/", Kind::web, "HTTP://WWW.Example.org/Path/" },
        { "file:///tmp/a%20b/", Kind::file, "/tmp/a b" },
        { "file://localhost/tmp/%7Ex", Kind::file, "/tmp/~x" },
        // A URL is taken as it stands: never as a path, never trimmed.
        { "/tmp/report.txt", std::nullopt, {} },
        { " https://example.com/", std::nullopt, {} },
        { "relative/path", std::nullopt, {} },
        { "mailto:a@b.c", std::nullopt, {} },
        { "", std::nullopt, {} },
    };
    for (const SourceCase& c : cases) {
        const std::optional<ActivitySource> source = ActivitySource::fromURL(c.reported);
        const std::string label = c.reported.toStdString();
        ASSERT_EQ(source.has_value(), c.kind.has_value()) << label;
        if (!source)
            continue;
        EXPECT_EQ(source->kind(), *c.kind) << label;
        EXPECT_EQ(source->location(), c.location) << label;
    }
}

TEST(ActivitySource, JsonChecksOnlyTheShape)
{
    const QJsonObject relative { { "kind", "file" }, { "location", "relative/path" } };
    const ActivitySource decoded = ActivitySource::fromJson(relative);
    EXPECT_EQ(decoded.kind(), ActivitySource::Kind::file);
    EXPECT_EQ(decoded.location(), QStringLiteral("relative/path"));
    EXPECT_EQ(decoded.toJson(), relative);

    for (const QJsonObject& bad : { QJsonObject { { "kind", "url" }, { "location", "/x" } },
                                    QJsonObject { { "kind", "Web" }, { "location", "/x" } },
                                    QJsonObject { { "location", "/x" } },
                                    QJsonObject { { "kind", "web" } },
                                    QJsonObject { { "kind", "web" }, { "location", 3 } } })
        EXPECT_THROW(ActivitySource::fromJson(bad), JsonDecodeError);
}

} // namespace
