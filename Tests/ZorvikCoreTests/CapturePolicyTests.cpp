#include "CapturePolicy.h"
#include "Redaction/RedactionDetection.h"
#include "Redaction/RedactionError.h"

#include <gtest/gtest.h>

#include <functional>

#include <unicode/utypes.h>

using namespace zorvik;

namespace {

const QString kKey = QStringLiteral("ghp_Zq8vK2mN4pR6tW9yB1dF3hJ5lX7cV0sA2eG4");
const QString kEditor = QStringLiteral("org.gnome.TextEditor");
const ContentLimits kUnbounded { 1000000, 1000000 };

CapturePolicy openPolicy()
{
    return CapturePolicy({}, true, true, true, {});
}

ActivityEvent event(ActivityKind kind, const QString& applicationID = kEditor)
{
    return ActivityEvent {
        .id = QStringLiteral("E1"),
        .occurredAt = 1000,
        .kind = kind,
        .context = { applicationID, QStringLiteral("Editor"), QStringLiteral("notes.txt"),
                     ActivitySource::fromReported(QStringLiteral("/home/u/notes.txt")) },
        .count = 1,
    };
}

ActivityEvent withContent(ActivityEvent e, const QString& text, qint64 nodes, bool truncated = false)
{
    e.content = ContentSnapshot(text, nodes, truncated, kUnbounded);
    return e;
}

ActivityEvent withAppshot(ActivityEvent e, std::optional<qint64> width, std::optional<qint64> height)
{
    e.appshot = Appshot { .imageWidth = width, .imageHeight = height };
    return e;
}

} // namespace

TEST(CapturePolicy, admissionAndTheFixedLists)
{
    const CapturePolicy open = openPolicy();
    const CapturePolicy noBrowsers({ QStringLiteral("excluded.app") }, false, true, true, { QStringLiteral("quiet.app") });
    for (const QString& id : { QStringLiteral("com.apple.Passwords"), QStringLiteral("app.zorvik.mac"), QStringLiteral("app.zorvik.mac.dev"),
                               QStringLiteral("zorvik"), QStringLiteral("zorvik-dev"), QStringLiteral("org.keepassxc.KeePassXC"),
                               QStringLiteral("bitwarden"), QStringLiteral("1password"), QStringLiteral("org.gnome.seahorse.Application") }) {
        EXPECT_TRUE(CapturePolicy::protectedApplicationIDs().contains(id)) << id.toStdString();
        EXPECT_FALSE(open.allows(id) || open.allowsAppshot(id) || open.allowsContent(id)) << id.toStdString();
        for (ActivityKind kind : ActivityKind::allCases())
            EXPECT_EQ(open.sanitized(withAppshot(event(kind, id), 10, 10)), std::nullopt);
    }
    for (const QString& id : { QStringLiteral("com.google.Chrome"), QStringLiteral("firefox"), QStringLiteral("firefox-esr"),
                               QStringLiteral("org.mozilla.firefox"), QStringLiteral("chromium"), QStringLiteral("google-chrome"),
                               QStringLiteral("brave-browser"), QStringLiteral("microsoft-edge"), QStringLiteral("vivaldi-stable"),
                               QStringLiteral("org.gnome.Epiphany"), QStringLiteral("org.kde.falkon") }) {
        EXPECT_TRUE(CapturePolicy::browserApplicationIDs().contains(id)) << id.toStdString();
        EXPECT_TRUE(open.allows(id) && open.allowsContent(id));
        EXPECT_FALSE(noBrowsers.allows(id) || noBrowsers.allowsContent(id)) << id.toStdString();
        EXPECT_TRUE(noBrowsers.allowsAppshot(id));
    }
    EXPECT_FALSE(CapturePolicy::browserApplicationIDs().intersects(CapturePolicy::protectedApplicationIDs()));
    // Identifiers are exact texts: another letter case is another application.
    EXPECT_TRUE(noBrowsers.allows(QStringLiteral("Firefox")));
    EXPECT_TRUE(open.allows(QStringLiteral("Bitwarden")));
    EXPECT_FALSE(noBrowsers.allows(QString()) || noBrowsers.allowsAppshot(QString()) || noBrowsers.allowsContent(QString()));
    EXPECT_TRUE(noBrowsers.allows(QStringLiteral(" ")));
    EXPECT_FALSE(noBrowsers.allows(QStringLiteral("excluded.app")) || noBrowsers.allowsAppshot(QStringLiteral("excluded.app")));
    EXPECT_TRUE(noBrowsers.allows(QStringLiteral("quiet.app")));
    EXPECT_FALSE(noBrowsers.allowsContent(QStringLiteral("quiet.app")));
    EXPECT_FALSE(CapturePolicy({}, true, true, false, {}).allowsContent(kEditor));

    EXPECT_EQ(CapturePolicy({ QStringLiteral("a"), QStringLiteral("b") }, true, false, true, {}),
              CapturePolicy({ QStringLiteral("b"), QStringLiteral("a") }, true, false, true, {}));
    EXPECT_NE(CapturePolicy({}, true, false, true, {}), CapturePolicy({}, true, true, true, {}));
}

TEST(CapturePolicy, sanitizedExamples)
{
    const CapturePolicy open = openPolicy();
    const CapturePolicy noBrowsers({}, false, true, true, {});
    const CapturePolicy noTitles({}, true, false, true, {});
    const CapturePolicy noContent({}, true, true, false, {});
    const CapturePolicy quietEditor({}, true, true, true, { kEditor });
    const QString chrome = QStringLiteral("com.google.Chrome");

    using Edit = std::function<void(ActivityEvent&)>;
    struct Case {
        const char* name;
        const CapturePolicy& policy;
        ActivityEvent input;
        std::optional<Edit> expected; // applied to the input; nothing = refused
    };
    const QString text7000 = QString(7000, QLatin1Char('a'));
    const QString text12000 = QString(12000, QLatin1Char('b'));
    const QList<Case> cases {
        { "window of an allowed app", open, event(ActivityKind::windowChanged), Edit([](ActivityEvent&) {}) },
        { "browser window with browsers off", noBrowsers, event(ActivityKind::windowChanged, chrome), std::nullopt },
        { "browser appshot with browsers off, text cut to 10,000", noBrowsers,
          withContent(withAppshot(event(ActivityKind::appshot, chrome), 1280, 800), text12000, 2500),
          Edit([&](ActivityEvent& e) { e.content = ContentSnapshot(QString(10000, QLatin1Char('b')), 2000, true, kUnbounded); }) },
        { "click", open, event(ActivityKind::click), std::nullopt },
        { "drag", open, event(ActivityKind::drag), std::nullopt },
        { "input burst", open, event(ActivityKind::inputBurst), std::nullopt },
        { "shortcut", open, event(ActivityKind::shortcut), std::nullopt },
        { "submit", open, event(ActivityKind::submit), std::nullopt },
        { "empty application id", open, event(ActivityKind::moment, QString()), std::nullopt },
        { "content with content off", noContent, withContent(event(ActivityKind::contentChanged), QStringLiteral("x"), 1), std::nullopt },
        { "content of a content-excluded app", quietEditor, withContent(event(ActivityKind::contentChanged), QStringLiteral("x"), 1), std::nullopt },
        { "content event without content", open, event(ActivityKind::contentChanged), std::nullopt },
        { "blank content", open, withContent(event(ActivityKind::contentChanged), QStringLiteral(" \n\t\u3000"), 1), std::nullopt },
        { "content cut to 6,000", open, withAppshot(withContent(event(ActivityKind::contentChanged), text7000, 120), 1, 1),
          Edit([&](ActivityEvent& e) {
              e.content = ContentSnapshot(QString(6000, QLatin1Char('a')), 120, true, kUnbounded);
              e.appshot.reset();
          }) },
        { "content nodes clamped to 300", open, withContent(event(ActivityKind::contentChanged), QStringLiteral(" hi \n"), 500),
          Edit([](ActivityEvent& e) { e.content = ContentSnapshot(QStringLiteral(" hi \n"), 300, true, kUnbounded); }) },
        { "negative node count", open, withContent(event(ActivityKind::contentChanged), QStringLiteral("hi"), -4),
          Edit([](ActivityEvent& e) { e.content = ContentSnapshot(QStringLiteral("hi"), 0, false, kUnbounded); }) },
        { "content secret scrubbed before the cut", open,
          withContent(event(ActivityKind::contentChanged), QString(5989, QLatin1Char('c')) + QStringLiteral(" ") + kKey, 3),
          Edit([](ActivityEvent& e) {
              e.content = ContentSnapshot(QString(5989, QLatin1Char('c')) + QStringLiteral(" [REDACTED:"), 3, true, kUnbounded);
          }) },
        { "appshot with image and blank text", open, withContent(withAppshot(event(ActivityKind::appshot), 1280, 800), QStringLiteral("  "), 3),
          Edit([](ActivityEvent& e) {
              e.content.reset();
              e.appshot->textGap = Appshot::Gap::empty;
          }) },
        { "appshot keeps its own text gap", open,
          [] {
              ActivityEvent e = withAppshot(event(ActivityKind::appshot), 1280, 800);
              e.appshot->textGap = Appshot::Gap::permissionNeeded;
              e.appshot->imageGap = Appshot::Gap::failed;
              return e;
          }(),
          Edit([](ActivityEvent& e) { e.appshot->imageGap.reset(); }) },
        { "appshot with neither image nor text", open, withAppshot(event(ActivityKind::appshot), std::nullopt, std::nullopt), std::nullopt },
        { "appshot without its record", open, event(ActivityKind::appshot), std::nullopt },
        { "appshot of width 0 with text", open, withContent(withAppshot(event(ActivityKind::appshot), 0, 800), QStringLiteral("t"), 1),
          Edit([](ActivityEvent& e) {
              e.appshot = Appshot { .imageGap = Appshot::Gap::failed };
          }) },
        { "moment note cut to 1,000", open,
          [] {
              ActivityEvent e = event(ActivityKind::moment);
              e.note = QString(1500, QLatin1Char('n'));
              return e;
          }(),
          Edit([](ActivityEvent& e) { e.note = QString(1000, QLatin1Char('n')); }) },
        { "window event drops note and content", open,
          [] {
              ActivityEvent e = withContent(event(ActivityKind::windowChanged), QStringLiteral("t"), 1);
              e.note = QStringLiteral("n");
              return e;
          }(),
          Edit([](ActivityEvent& e) {
              e.note.reset();
              e.content.reset();
          }) },
        { "titles off", noTitles, event(ActivityKind::appActivated),
          Edit([](ActivityEvent& e) {
              e.context.windowTitle.reset();
              e.context.source.reset();
          }) },
        { "title cut to 300 and name to 200", open,
          [] {
              ActivityEvent e = event(ActivityKind::windowChanged);
              e.context.windowTitle = QString(400, QLatin1Char('t'));
              e.context.applicationName = QString(250, QLatin1Char('e'));
              return e;
          }(),
          Edit([](ActivityEvent& e) {
              e.context.windowTitle = QString(300, QLatin1Char('t'));
              e.context.applicationName = QString(200, QLatin1Char('e'));
          }) },
        { "title of heavy characters cut to 1,200 units between them", open,
          [] {
              ActivityEvent e = event(ActivityKind::windowChanged);
              e.context.windowTitle = (QStringLiteral("a") + QString(9, QChar(0x0301))).repeated(200);
              return e;
          }(),
          Edit([](ActivityEvent& e) {
              e.context.windowTitle = (QStringLiteral("a") + QString(9, QChar(0x0301))).repeated(120);
          }) },
        { "title of one letter with 20,000 marks keeps nothing of it", open,
          [] {
              ActivityEvent e = event(ActivityKind::windowChanged);
              e.context.windowTitle = QStringLiteral("a") + QString(20000, QChar(0x0301));
              return e;
          }(),
          Edit([](ActivityEvent& e) { e.context.windowTitle = QString(); }) },
        { "title secret becomes its mark, a secret in the name stays", open,
          [] {
              ActivityEvent e = event(ActivityKind::windowChanged);
              e.context.windowTitle = QStringLiteral("export ") + kKey;
              e.context.applicationName = kKey;
              return e;
          }(),
          Edit([](ActivityEvent& e) { e.context.windowTitle = QStringLiteral("export [REDACTED:API_KEY]"); }) },
        { "source carrying a secret is dropped", open,
          [] {
              ActivityEvent e = event(ActivityKind::windowChanged);
              e.context.source = ActivitySource::fromReported(QStringLiteral("/home/u/") + kKey + QStringLiteral(".txt"));
              return e;
          }(),
          Edit([](ActivityEvent& e) { e.context.source.reset(); }) },
        { "count set to 1, never-stored fields cleared", open,
          [] {
              ActivityEvent e = event(ActivityKind::appActivated);
              e.count = 7;
              e.endedAt = 1005;
              e.targetRole = QStringLiteral("button");
              e.shortcut = QStringLiteral("Ctrl+S");
              return e;
          }(),
          Edit([](ActivityEvent& e) {
              e.count = 1;
              e.endedAt.reset();
              e.targetRole.reset();
              e.shortcut.reset();
          }) },
    };
    for (const Case& c : cases) {
        const std::optional<ActivityEvent> result = c.policy.sanitized(c.input);
        if (!c.expected) {
            EXPECT_EQ(result, std::nullopt) << c.name;
            continue;
        }
        ActivityEvent expected = c.input;
        (*c.expected)(expected);
        EXPECT_EQ(result, std::optional(expected)) << c.name;
    }
}

TEST(CapturePolicy, textThatCannotBeSearchedIsNotStored)
{
    RedactionRule failing;
    failing.regex = RedactionRule::compile(QStringLiteral("(?s)."));
    failing.accepts = [](const QString&, TextRange) -> bool {
        throw RedactionError(RedactionError::Case::matchingFailed, U_REGEX_TIME_OUT);
    };
    const RedactionDetection::Override override({ failing });
    const CapturePolicy open = openPolicy();

    EXPECT_EQ(open.sanitized(withContent(event(ActivityKind::contentChanged), QStringLiteral("text"), 1)), std::nullopt);

    const std::optional<ActivityEvent> window = open.sanitized(event(ActivityKind::windowChanged));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->context.windowTitle, std::nullopt);
    EXPECT_EQ(window->context.source, std::nullopt);
    EXPECT_EQ(window->context.applicationName, QStringLiteral("Editor"));

    const std::optional<ActivityEvent> shot
        = open.sanitized(withContent(withAppshot(event(ActivityKind::appshot), 10, 10), QStringLiteral("text"), 1));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->content, std::nullopt);
    EXPECT_EQ(shot->appshot->textGap, Appshot::Gap::failed);
    EXPECT_EQ(open.sanitized(withContent(withAppshot(event(ActivityKind::appshot), 0, 0), QStringLiteral("text"), 1)), std::nullopt);
}
