#include "Fakes/FakeAccessibility.h"

#include "Platform/AccessibilityContentReader.h"

#include "Graphemes.h"

#include <gtest/gtest.h>

namespace zorvik {
namespace {

using test::FakeAccessibilityDesktop;
using test::FakeAccessibilityElement;
using Outcome = AccessibilityContentResult::Outcome;
using Node = std::shared_ptr<FakeAccessibilityElement>;
using AccessibilityContentReader::Capture;
using AccessibilityContentReader::Limits;

/// A visible element; `text` goes into its text interface.
Node node(AccessibilityRole role, const QString& name = QString(), std::optional<QString> text = std::nullopt)
{
    Node element = test::fakeElement(role, name);
    element->stateValue.visible = true;
    element->stateValue.showing = true;
    element->textValue = std::move(text);
    return element;
}

Node window(std::vector<AccessibilityElementRef> children = {})
{
    Node frame = node(AccessibilityRole::frame, QStringLiteral("Window title"));
    frame->children = std::move(children);
    return frame;
}

Node staticText(const QString& text)
{
    return node(AccessibilityRole::staticText, QString(), text);
}

struct Walk {
    AccessibilityContentResult result;
    QString text() const { return result.snapshot ? result.snapshot->text : QString(); }
};

Walk walk(const AccessibilityElementRef& root, const Limits& limits = Limits::automatic(),
          FakeAccessibilityDesktop* desktop = nullptr, std::shared_ptr<ManualClock> clock = nullptr,
          std::shared_ptr<AccessibilityContentCancellation> cancellation = nullptr)
{
    FakeAccessibilityDesktop local;
    Capture capture(std::move(cancellation), limits, desktop ? *desktop : local,
                    clock ? clock : std::make_shared<ManualClock>(100));
    return { capture.run(root) };
}

// The shapes a window's tree takes, each with what the walk must say of it.
TEST(AccessibilityContentReader, TreeShapesGiveTheirTextStatusAndCounts)
{
    std::vector<AccessibilityElementRef> thousand;
    for (int i = 0; i < 1000; ++i)
        thousand.push_back(staticText(QStringLiteral("Row %1").arg(i)));
    std::vector<AccessibilityElementRef> repeated;
    for (int i = 0; i < 20; ++i) {
        Node row = node(AccessibilityRole::tableRow, QStringLiteral("Same label"));
        repeated.push_back(row);
    }
    Node chain = window();
    {
        Node parent = chain;
        for (int depth = 0; depth < 20; ++depth) {
            Node child = staticText(QStringLiteral("Level %1").arg(depth + 1));
            parent->children = { child };
            parent = child;
        }
    }
    Node hidden = node(AccessibilityRole::panel);
    hidden->stateValue.visible = false;
    hidden->stateValue.showing = false;
    hidden->children = { staticText(QStringLiteral("Behind a hidden panel")) };
    Node offScreen = node(AccessibilityRole::panel);
    offScreen->stateValue.showing = false;
    offScreen->children = { staticText(QStringLiteral("On a tab behind another")) };
    std::vector<AccessibilityElementRef> long1000;
    for (int i = 0; i < 10; ++i)
        long1000.push_back(staticText(QString(999, QChar('a' + i)) + QChar('!')));

    struct Case {
        const char* name;
        AccessibilityElementRef root;
        Outcome outcome;
        const char* status;
        qint64 visited;
        bool truncated;
        std::function<void(const QString&)> check;
    };
    const Case cases[] = {
        { "empty window", window(), Outcome::empty, "No readable content", 1, false,
          [](const QString& text) { EXPECT_TRUE(text.isEmpty()); } },
        { "1,000 elements stop at the node budget", window(thousand), Outcome::captured, "Captured — limited", 300, true,
          [](const QString& text) {
              EXPECT_TRUE(text.startsWith(QStringLiteral("Row 0\nRow 1\n")));
              EXPECT_FALSE(text.contains(QStringLiteral("Row 299")));
          } },
        { "a label repeated in 20 rows is kept once", window(repeated), Outcome::captured, "Captured", 21, false,
          [](const QString& text) { EXPECT_EQ(text, QStringLiteral("Same label")); } },
        { "depth beyond 12 is not visited", chain, Outcome::captured, "Captured — limited", 13, true,
          [](const QString& text) {
              EXPECT_TRUE(text.endsWith(QStringLiteral("Level 12")));
              EXPECT_FALSE(text.contains(QStringLiteral("Level 13")));
          } },
        { "hidden and off-screen subtrees skipped and not counted",
          window({ hidden, offScreen, staticText(QStringLiteral("On screen")) }), Outcome::captured, "Captured", 2,
          false, [](const QString& text) { EXPECT_EQ(text, QStringLiteral("On screen")); } },
        { "the character budget counts separators", window(long1000), Outcome::captured, "Captured — limited", 7,
          true,
          [](const QString& text) {
              EXPECT_EQ(Graphemes::count(text), 6000);
              EXPECT_EQ(text.count(QLatin1Char('\n')), 5);
          } },
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const Walk result = walk(item.root);
        EXPECT_EQ(result.result.outcome, item.outcome);
        EXPECT_EQ(result.result.status, QString::fromUtf8(item.status));
        EXPECT_EQ(result.result.visitedNodes, item.visited);
        EXPECT_EQ(result.result.truncated, item.truncated);
        if (result.result.snapshot) {
            EXPECT_EQ(result.result.snapshot->visitedNodes, item.visited);
            EXPECT_EQ(result.result.snapshot->truncated, item.truncated);
        }
        item.check(result.text());
    }
}

// An editor's window: a menu bar whose closed menus hold more labels and
// tooltips than either walk may keep, then the document. The closed menus'
// items (shown, not on screen) are skipped and spend no budget, so the
// document is reached, after the menu bar's own titles, whole.
TEST(AccessibilityContentReader, ClosedMenusAreSkippedAndTheDocumentAfterThemIsRead)
{
    Node bar = node(AccessibilityRole::other);
    for (int menu = 1; menu <= 8; ++menu) {
        Node title = node(AccessibilityRole::menuItem, QStringLiteral("Menu %1").arg(menu));
        for (int item = 1; item <= 40; ++item) {
            Node entry = node(AccessibilityRole::menuItem, QStringLiteral("Closed menu item %1.%2").arg(menu).arg(item));
            entry->descriptionRead
                = AccessibilityRead<QString>::of(QStringLiteral("Closed menu tooltip %1.%2: what it does").arg(menu).arg(item));
            entry->stateValue.showing = false;
            title->children.push_back(entry);
        }
        bar->children.push_back(title);
    }
    Node document = node(AccessibilityRole::text, QString(), QStringLiteral("Typed into the document"));
    const Node root = window({ bar, document });
    for (const Limits* limits : { &Limits::automatic(), &Limits::appshot() }) {
        SCOPED_TRACE(limits == &Limits::automatic() ? "automatic" : "appshot");
        const Walk result = walk(root, *limits);
        EXPECT_EQ(result.result.status, QStringLiteral("Captured"));
        EXPECT_FALSE(result.text().contains(QStringLiteral("Closed menu"))) << result.text().toStdString();
        EXPECT_TRUE(result.text().startsWith(QStringLiteral("Menu 1\nMenu 2\n"))) << result.text().toStdString();
        EXPECT_TRUE(result.text().endsWith(QStringLiteral("Menu 8\nTyped into the document")));
        EXPECT_EQ(result.result.visitedNodes, 1 + 1 + 8 + 1);
        EXPECT_FALSE(result.result.truncated);
    }
}

// A password field is never read: not its text, not its name, nothing below it.
TEST(AccessibilityContentReader, PasswordFieldAndItsSubtreeAreSkipped)
{
    Node password = node(AccessibilityRole::passwordText, QStringLiteral("password"),
                         QStringLiteral("hunter2-zorvik-secret"));
    password->children = { staticText(QStringLiteral("inside the field")) };
    Node label = node(AccessibilityRole::label, QStringLiteral("Sign in"), QStringLiteral("Sign in"));
    const Walk result = walk(window({ label, password }));
    EXPECT_EQ(result.text(), QStringLiteral("Sign in"));
    EXPECT_EQ(result.result.status, QStringLiteral("Captured"));
    EXPECT_EQ(password->reads, 2) << "only its state and role are asked";
    EXPECT_EQ(std::static_pointer_cast<FakeAccessibilityElement>(password->children[0])->reads, 0);
}

// A 50,000-character text keeps at most 1,000 characters of its end, and only
// its end is asked of the application.
TEST(AccessibilityContentReader, HugeTextKeepsItsEndAndIsNotFetchedWhole)
{
    QString text;
    for (int line = 0; line < 2500; ++line)
        text += QStringLiteral("Line %1 of a long document\n").arg(line, 4, 10, QLatin1Char('0'));
    text = text.left(50000);
    Node area = node(AccessibilityRole::text, QString(), text);
    const Walk result = walk(window({ area }));
    EXPECT_EQ(result.result.status, QStringLiteral("Captured — limited"));
    EXPECT_TRUE(result.result.truncated);
    EXPECT_LE(Graphemes::count(result.text()), 1000);
    EXPECT_TRUE(text.trimmed().endsWith(result.text()));
    ASSERT_EQ(area->textRequests.size(), 1u);
    EXPECT_GT(area->textRequests[0].first, 30000);
    EXPECT_EQ(area->textRequests[0].second, 50000);

    // A giant name is cut the same way.
    Node button = node(AccessibilityRole::pushButton, QString(100000, QLatin1Char('n')) + QStringLiteral("END"));
    const Walk named = walk(window({ button }));
    EXPECT_EQ(Graphemes::count(named.text()), 1000);
    EXPECT_TRUE(named.text().endsWith(QStringLiteral("END")));
    EXPECT_TRUE(named.result.truncated);
}

// With the appshot limits a long text keeps up to 6,000 characters around what
// its element shows (fetching only that part and the scrubbing's context),
// and its end when the element does not say.
TEST(AccessibilityContentReader, AppshotLimitsKeepTheVisiblePartOfALongText)
{
    QString text;
    for (int line = 0; text.size() < 120000; ++line)
        text += QStringLiteral("Line %1 of a long document\n").arg(line, 5, 10, QLatin1Char('0'));
    Node area = node(AccessibilityRole::text, QString(), text);
    area->frame = QRect(10, 10, 300, 200);
    const int shownFrom = text.indexOf(QStringLiteral("Line 02000 "));
    const int shownTo = text.indexOf(QStringLiteral("Line 02020 "));
    area->offsetAt = [&](const QPoint& point) -> std::optional<int> {
        return point == QPoint(10, 10) ? shownFrom : shownTo - 1;
    };
    const Walk shown = walk(window({ area }), Limits::appshot());
    EXPECT_EQ(shown.result.status, QStringLiteral("Captured — limited"));
    EXPECT_LE(Graphemes::count(shown.text()), 6000);
    EXPECT_TRUE(shown.text().contains(text.mid(shownFrom, shownTo - shownFrom).trimmed()));
    EXPECT_FALSE(shown.text().contains(QStringLiteral("Line 00000 ")));
    EXPECT_FALSE(shown.text().endsWith(text.trimmed().right(30)));
    EXPECT_GT(area->textRequests.back().first, 0);
    EXPECT_LT(area->textRequests.back().second, text.size());

    area->offsetAt = nullptr;
    const Walk end = walk(window({ area }), Limits::appshot());
    EXPECT_LE(Graphemes::count(end.text()), 6000);
    EXPECT_TRUE(text.trimmed().endsWith(end.text()));
}

// A private key is scrubbed before the text leaves the walk, also when only
// the key's end is kept.
TEST(AccessibilityContentReader, PrivateKeyIsScrubbed)
{
    QString key = QStringLiteral("-----BEGIN RSA PRIVATE KEY-----\n");
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    key += QStringLiteral("MIIEowIBAAKCAQEA") + alphabet.mid(16) + QLatin1Char('\n');
    for (int i = 1; i < 40; ++i)
        key += alphabet.mid(i) + alphabet.left(i) + QLatin1Char('\n');
    key += QStringLiteral("-----END RSA PRIVATE KEY-----");
    Node editor = node(AccessibilityRole::text, QString(), QStringLiteral("deploy notes\n") + key + QStringLiteral("\nend of notes"));
    const Walk result = walk(window({ editor }));
    EXPECT_TRUE(result.text().contains(QStringLiteral("[REDACTED:")));
    const QString lastKeyLine = alphabet.mid(39) + alphabet.left(39);
    EXPECT_FALSE(result.text().contains(lastKeyLine));
    EXPECT_FALSE(result.text().contains(QStringLiteral("PRIVATE KEY-----\nend")));
    EXPECT_TRUE(result.text().endsWith(QStringLiteral("end of notes")));
}

// Cancellation before the run visits nothing; during the run it discards what was read.
// Secure input switched on during the walk discards everything too.
TEST(AccessibilityContentReader, CancellationAndSecureInputDiscardTheWalk)
{
    auto cancellation = std::make_shared<AccessibilityContentCancellation>();
    cancellation->cancel();
    Node root = window({ staticText(QStringLiteral("never read")) });
    const Walk before = walk(root, Limits::automatic(), nullptr, nullptr, cancellation);
    EXPECT_EQ(before.result.outcome, Outcome::cancelled);
    EXPECT_EQ(before.result.status, QStringLiteral("Capture cancelled"));
    EXPECT_EQ(before.result.visitedNodes, 0);
    EXPECT_EQ(root->reads, 0);

    auto during = std::make_shared<AccessibilityContentCancellation>();
    Node first = staticText(QStringLiteral("first"));
    first->onRead = [during] { during->cancel(); };
    const Walk cancelled = walk(window({ first, staticText(QStringLiteral("second")) }), Limits::automatic(), nullptr,
                                nullptr, during);
    EXPECT_EQ(cancelled.result.outcome, Outcome::cancelled);
    EXPECT_FALSE(cancelled.result.snapshot);

    FakeAccessibilityDesktop desktop;
    Node trigger = staticText(QStringLiteral("typed before the password field took the focus"));
    trigger->onRead = [&desktop] { desktop.secureInput = true; };
    const Walk secure = walk(window({ staticText(QStringLiteral("kept?")), trigger }), Limits::automatic(), &desktop);
    EXPECT_EQ(secure.result.outcome, Outcome::secure);
    EXPECT_EQ(secure.result.status, QStringLiteral("Skipped — secure context"));
    EXPECT_FALSE(secure.result.snapshot);
}

// Reads that fail or hang: the walk goes on while its budget holds and says
// truthfully what it could not read.
TEST(AccessibilityContentReader, FailingAndHangingReadsEndWithinTheBudgetWithATruthfulStatus)
{
    auto clock = std::make_shared<ManualClock>(100);

    // A role read that times out: the element and its subtree are skipped.
    Node timesOut = node(AccessibilityRole::staticText);
    timesOut->roleRead = AccessibilityRead<AccessibilityRole>::failed();
    timesOut->onRead = [clock] { clock->advance(0.05); };
    timesOut->children = { staticText(QStringLiteral("below the timeout")) };
    const Walk alone = walk(window({ timesOut }), Limits::automatic(), nullptr, clock);
    EXPECT_EQ(alone.result.outcome, Outcome::failed);
    EXPECT_EQ(alone.result.status, QStringLiteral("Accessibility content unavailable"));
    EXPECT_TRUE(alone.result.truncated);

    // A failing state set or text range beside readable text: the rest is kept, marked limited.
    Node noStates = staticText(QStringLiteral("states unknown"));
    noStates->statesFail = true;
    Node noText = staticText(QStringLiteral("text unreadable"));
    noText->textFails = true;
    const Walk mixed = walk(window({ noStates, noText, staticText(QStringLiteral("readable")) }));
    EXPECT_EQ(mixed.text(), QStringLiteral("readable"));
    EXPECT_EQ(mixed.result.status, QStringLiteral("Captured — limited"));

    // A client that hangs mid-walk (every read of it takes 0.2 s): the walk
    // stops at its 0.5 s budget with what it had.
    std::vector<AccessibilityElementRef> slow;
    for (int i = 0; i < 50; ++i) {
        Node element = staticText(QStringLiteral("slow %1").arg(i));
        element->onRead = [clock] { clock->advance(0.2); };
        slow.push_back(element);
    }
    slow.insert(slow.begin(), staticText(QStringLiteral("answered at once")));
    const double start = clock->now();
    const Walk hung = walk(window(slow), Limits::automatic(), nullptr, clock);
    EXPECT_LE(clock->now() - start, 0.5 + 0.2 + 1e-9);
    EXPECT_TRUE(hung.result.truncated);
    EXPECT_EQ(hung.result.status, QStringLiteral("Captured — limited"));
    EXPECT_LT(hung.result.visitedNodes, 5);
}

// Cycles and child counts that lie end the walk; every element is visited once.
TEST(AccessibilityContentReader, CyclesAndLyingChildCountsEnd)
{
    Node root = window();
    Node middle = node(AccessibilityRole::panel);
    middle->children = { root, staticText(QStringLiteral("in the loop")) };
    root->children = { middle, middle };
    const Walk cyclic = walk(root);
    EXPECT_EQ(cyclic.text(), QStringLiteral("in the loop"));
    EXPECT_EQ(cyclic.result.visitedNodes, 3);
    root->children.clear();
    middle->children.clear();

    Node liar = window({ staticText(QStringLiteral("only child")) });
    liar->reportedChildCount = 1000000;
    const Walk lying = walk(liar);
    EXPECT_EQ(lying.text(), QStringLiteral("only child"));
    EXPECT_TRUE(lying.result.truncated);
    EXPECT_EQ(lying.result.status, QStringLiteral("Captured — limited"));
    EXPECT_LE(liar->reads, 300 + 4) << "no more children asked than the node budget allows";
}

// The first web page met gives the address; a second page does not replace it.
TEST(AccessibilityContentReader, FirstWebPageGivesTheAddress)
{
    Node first = node(AccessibilityRole::documentWeb);
    first->documentAttributes.insert(QStringLiteral("DocURL"), QStringLiteral("https://example.org/page?q=1#top"));
    first->children = { staticText(QStringLiteral("Page text")) };
    Node second = node(AccessibilityRole::documentWeb);
    second->documentAttributes.insert(QStringLiteral("DocURL"), QStringLiteral("https://example.org/frame"));
    const Walk result = walk(window({ first, second }));
    EXPECT_EQ(result.result.pageURL, QStringLiteral("https://example.org/page?q=1#top"));

    const Walk empty = walk(window({ second }));
    EXPECT_FALSE(empty.result.pageURL) << "only a captured result carries the address";
}

} // namespace
} // namespace zorvik
