#include "ContentBaseline.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

const char* name(ContentChange change)
{
    switch (change) {
    case ContentChange::unchanged: return "unchanged";
    case ContentChange::noNewText: return "noNewText";
    case ContentChange::changed: return "changed";
    }
    return "?";
}

struct CompareCase {
    QString older;
    QString newer;
    ContentChange expected;
};

TEST(ContentBaseline, ClassifiesNewerTexts)
{
    const QList<CompareCase> cases = {
        // Same text, or the same once line status prefixes are ignored.
        { "Report\nDraft", "Report\nDraft", ContentChange::unchanged },
        { QString::fromUtf8("● Live\nScore"), "Live\nScore", ContentChange::unchanged },
        { "Live\nScore", QString::fromUtf8("🔴🔴 Live\nScore"), ContentChange::unchanged },
        { "", "", ContentChange::unchanged },
        // Spacing only: digests differ, trimmed lines agree.
        { "abc ", "abc", ContentChange::noNewText },
        { "abc", "\tabc\u00A0\u3000", ContentChange::noNewText },
        // Trimmed lines are not new lines, and blank lines are no lines at all.
        { "a1\nb2\nc3\nd4", "\ta1\n\tb2\nc3\t\n\u3000d4\u00A0", ContentChange::noNewText },
        { "x", "x\n1\n2\n\t \u2003\n3", ContentChange::noNewText },
        // Only numbers or punctuation changed in a line whose letters are known.
        { "Total: 11", "Total: 12", ContentChange::noNewText },
        { "Total: 11\nNotes", "Notes\nTotal 99%", ContentChange::noNewText },
        // Case counts.
        { "Hello", "hello", ContentChange::changed },
        // Moved or removed lines are nothing new.
        { "a\nb\nc", "c\nb\na", ContentChange::noNewText },
        { "a\nb\nc", "b", ContentChange::noNewText },
        { "a\nb\nc", "", ContentChange::noNewText },
        { "a\r\nb\u2028c", "c\u000Bb\u0085a\u2029", ContentChange::noNewText },
        // Lines without letters: up to three are nothing new, the fourth is.
        { "x", "x\n1\n2\n3", ContentChange::noNewText },
        { "x", "x\n1\n2\n3\n4", ContentChange::changed },
        { "x", "x\n1\n2\n--", ContentChange::noNewText },
        { "x", "x\n1\n2\n3\n--", ContentChange::changed },
        // Lines repeated in the newer text are counted once.
        { "x", "1\n1\n1\n1\n2", ContentChange::noNewText },
        // Any new letters make new content, wherever the line stands.
        { "x", "1\n2\nnew\n3", ContentChange::changed },
        { "", "hello", ContentChange::changed },
        { "", "123", ContentChange::noNewText },
        { "Meeting at 12:30", "Meeting at 13:00\nAgenda", ContentChange::changed },
    };
    for (const CompareCase& c : cases) {
        const ContentBaseline older(c.older);
        const ContentChange byBaseline = older.compare(ContentBaseline(c.newer));
        EXPECT_STREQ(name(byBaseline), name(c.expected)) << c.older.toStdString() << " -> " << c.newer.toStdString();
        EXPECT_EQ(older.compare(c.newer), byBaseline) << c.newer.toStdString();
    }
}

TEST(ContentBaseline, DigestIsSha256OfTheUtf8ChangeKey)
{
    EXPECT_EQ(ContentBaseline(QString()).digest(), QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha256));
    EXPECT_EQ(ContentBaseline(QString()).digest().toHex(),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    const ContentBaseline decorated(QString::fromUtf8("● Grüße\n2 €"));
    EXPECT_EQ(decorated.digest().size(), 32);
    EXPECT_EQ(decorated.digest(),
              QCryptographicHash::hash(QString::fromUtf8("Grüße\n2 €").toUtf8(), QCryptographicHash::Sha256));
    // Line order and spacing are part of the digest.
    EXPECT_NE(ContentBaseline("a\nb").digest(), ContentBaseline("b\na").digest());
    EXPECT_NE(ContentBaseline("a").digest(), ContentBaseline("a ").digest());
}

} // namespace
