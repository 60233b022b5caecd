#include "Platform/Linux/XcbActiveWindowWatcher.h"

#include <gtest/gtest.h>

namespace zorvik {
namespace {

TEST(XcbTitleDecoding, Utf8Latin1InvalidAndCutTitles)
{
    struct Row {
        const char* name;
        QByteArray bytes;
        bool utf8;
        bool cut;
        std::optional<QString> title;
    };
    const QByteArray euro("Price \xe2\x82\xac");
    const Row rows[] = {
        { "UTF-8", QByteArray("Caf\xc3\xa9 \xe6\xa0\x87\xe9\xa2\x98"), true, false, QStringLiteral("Café 标题") },
        { "invalid UTF-8 is no title", QByteArray("Caf\xe9 \xff"), true, false, std::nullopt },
        { "Latin-1 STRING", QByteArray("Caf\xe9"), false, false, QStringLiteral("Café") },
        { "a sequence cut by the length limit is dropped", euro.left(euro.size() - 1), true, true,
          QStringLiteral("Price ") },
        { "a whole last sequence stays", euro, true, true, QStringLiteral("Price €") },
        { "a cut that is invalid without the limit stays invalid", euro.left(euro.size() - 1), true, false,
          std::nullopt },
        { "empty", QByteArray(), true, false, QString() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(XcbActiveWindowWatcher::decodeTitle(row.bytes, row.utf8, row.cut), row.title);
    }
}

TEST(XcbTitleDecoding, CompoundTextInItsLatin1AndUtf8Forms)
{
    struct Row {
        const char* name;
        QByteArray bytes;
        bool cut;
        std::optional<QString> title;
    };
    const Row rows[] = {
        { "plain text is Latin-1", QByteArray("Caf\xe9 menu"), false, QStringLiteral("Café menu") },
        { "ASCII and Latin-1 designations", QByteArray("\x1b(BNotes \x1b-A\xe9t\xe9"), false,
          QStringLiteral("Notes été") },
        { "a UTF-8 segment", QByteArray("Doc \x1b%G\xe6\xa0\x87\xe9\xa2\x98\x1b%@ draft"), false,
          QStringLiteral("Doc 标题 draft") },
        { "a UTF-8 segment cut by the length limit", QByteArray("Doc \x1b%G\xe6\xa0\x87\xe9\xa2"), true,
          QStringLiteral("Doc 标") },
        { "another character set is no title", QByteArray("\x1b$(B\x30\x21"), false, std::nullopt },
        { "C1 controls are no title", QByteArray("bad \x85"), false, std::nullopt },
        { "empty", QByteArray(), false, QString() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(XcbActiveWindowWatcher::decodeCompoundText(row.bytes, row.cut), row.title);
    }
}

} // namespace
} // namespace zorvik
