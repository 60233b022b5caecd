#include "ActivityEvent.h"
#include "ContentSnapshot.h"
#include "SearchQuery.h"
#include "SearchText.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

QStringList termsOf(const QString& text)
{
    const std::optional<SearchQuery> query = SearchQuery::parse(text);
    return query ? query->terms() : QStringList();
}

} // namespace

TEST(SearchQuery, FoldsCaseAccentsAndWidthWithoutALocale)
{
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        { "Café RÉSUMÉ", "cafe resume" },
        { "\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3", "abc" }, // full-width ABC
        { "ｶﾀｶﾅ", "カタカナ" },                             // half-width katakana
        { "Straße", "strasse" },
        { "İstanbul", "istanbul" },
        { "Ångström naïve Ünïcode", "angstrom naive unicode" },
        { "报告", "报告" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchQuery::fold(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded)) << c.text;
}

TEST(SearchQuery, ParsesTermsAndPhrases)
{
    const struct {
        const char* text;
        QStringList terms;
    } cases[] = {
        { "Café  RÉSUMÉ", { "cafe", "resume" } },
        { "Foo foo FOO bar", { "foo", "bar" } },
        { "\"quarterly \t\t report  draft\" x", { "quarterly report draft", "x" } },
        { "a \"  b  \" c", { "a", "b", "c" } },
        { "start \"open phrase  goes on", { "start", "open phrase goes on" } },
        { "ab\"cd\"ef", { "ab", "cd", "ef" } },
        { "\xE2\x80\x9C" "curly" "\xE2\x80\x9D words", { "\xE2\x80\x9C" "curly" "\xE2\x80\x9D", "words" } },
        { "line\none", { "line", "one" } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(termsOf(QString::fromUtf8(c.text)), c.terms) << c.text;
    }
    for (const char* none : { "", "   \n\t", "\"\"", "\" \"", "\u0301" })
        EXPECT_FALSE(SearchQuery::parse(QString::fromUtf8(none)).has_value()) << none;

    QString many;
    for (int i = 0; i < 40; ++i)
        many += QStringLiteral("w%1 w0 ").arg(i);
    const QStringList terms = termsOf(many);
    ASSERT_EQ(terms.size(), SearchQuery::maximumTerms);
    EXPECT_EQ(terms.first(), "w0");
    EXPECT_EQ(terms.last(), "w31");
}

TEST(SearchQuery, MatchesTheFoldedTextsOfAnEvent)
{
    ActivityEvent event { .id = "E",
                          .occurredAt = 1700000000,
                          .kind = ActivityKind::contentChanged,
                          .context = { .applicationID = "org.example.Editor", .applicationName = "Editor",
                                       .windowTitle = QString::fromUtf8("café résumé \xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3") } };
    event.note = "Remember";
    event.content = ContentSnapshot("Hidden Budget", 1, false, ContentLimits::automatic);
    const SearchText text(event);
    EXPECT_EQ(text.metadata(), "editor\ncafe resume abc\nremember");
    EXPECT_EQ(text.captured(), "hidden budget");

    const auto matches = [&](const char* query, bool captured) {
        return SearchQuery::parse(QString::fromUtf8(query))->matches(text, captured);
    };
    EXPECT_TRUE(matches("Café RÉSUMÉ", false));
    EXPECT_TRUE(matches("abc", false));
    EXPECT_TRUE(matches("ＡＢＣ editor", false));
    EXPECT_FALSE(matches("budget", false));
    EXPECT_TRUE(matches("budget resume", true));
    EXPECT_FALSE(matches("budget missing", true));
    EXPECT_FALSE(matches("org.example", true)); // the application id is not searched

    const ActivityEvent bare { .id = "B", .context = { .applicationID = "x", .applicationName = "Älpha" } };
    EXPECT_EQ(SearchText(bare), SearchText("alpha", ""));
}
