#include "Home/HomeWidgetLayoutView.h"
#include "Home/HomeWidgetStore.h"

#include "UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

using Case = HomeWidgetKind::Case;

/// A compact way to write expected layouts: "id:kind:enabled:limit".
QList<HomeWidgetConfiguration> layout(const QStringList& entries)
{
    QList<HomeWidgetConfiguration> result;
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(u'|');
        result.append(HomeWidgetConfiguration{parts[0], HomeWidgetKind::fromStoredText(parts[1]), parts[2] == "1",
                                              parts[3].toInt()});
    }
    return result;
}

const QStringList defaults = {"builtin.morningNote|morningNote|1|1", "builtin.tomorrowSuggestions|tomorrowSuggestions|1|3"};

const char* earlierA = R"([{"kind":"morningNote"},{"kind":"savedMoments"},{"kind":"activityOverview"}])";
const char* earlierB
    = R"([{"kind":"morningNote"},{"kind":"tomorrowSuggestions"},{"kind":"savedMoments"},{"kind":"activityOverview"}])";
const QStringList earlierAList = {"builtin.morningNote|morningNote|1|1", "builtin.savedMoments|savedMoments|1|1",
                                  "builtin.activityOverview|activityOverview|1|4"};

QByteArray versioned(const QByteArray& widgets, const QByteArray& version)
{
    return "{\"version\":" + version + ",\"widgets\":" + widgets + "}";
}

/// `count` clusters of a family emoji (seven code points each).
QString emojiID(int count)
{
    QString id;
    for (int index = 0; index < count; ++index)
        id += QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    return id;
}

QByteArray entryWithID(const QString& id, const char* kind = "dailyRecap")
{
    return QJsonDocument(QJsonArray{QJsonObject{{"id", id}, {"kind", kind}}}).toJson(QJsonDocument::Compact);
}

QByteArray manyUnknown(int count)
{
    QJsonArray array;
    // A dropped entry first: it does not count towards the cap.
    array.append(QJsonObject{{"id", "   "}, {"kind", "dailyRecap"}});
    for (int index = 0; index < count; ++index)
        array.append(QJsonObject{{"id", QString("w%1").arg(index)}, {"kind", index % 2 ? "dailyRecap" : "later"}});
    return "{\"version\":3,\"widgets\":" + QJsonDocument(array).toJson(QJsonDocument::Compact) + "}";
}

struct LoadCase {
    const char* name;
    std::optional<QByteArray> stored;
    QList<HomeWidgetConfiguration> expected;
};

} // namespace

TEST(HomeWidgetStore, LoadsStoredBytesIntoTheLayout)
{
    QStringList thirty;
    for (int index = 0; index < 24; ++index)
        thirty.append(QString("w%1|%2|1|1").arg(index).arg(index % 2 ? "dailyRecap" : "later"));

    const std::vector<LoadCase> cases = {
        {"absent", std::nullopt, layout(defaults)},
        {"not JSON", QByteArray("not json"), layout(defaults)},
        {"JSON number", QByteArray("42"), layout(defaults)},
        {"object without widgets", QByteArray(R"({"version":3})"), layout(defaults)},
        {"widgets is a string", QByteArray(R"({"version":3,"widgets":"x"})"), layout(defaults)},
        {"widgets is null", QByteArray(R"({"version":3,"widgets":null})"), layout(defaults)},
        {"version is a string", versioned(R"([{"kind":"savedMoments"}])", "\"3\""), layout(defaults)},
        {"version is fractional", versioned(R"([{"kind":"savedMoments"}])", "2.5"), layout(defaults)},
        {"empty widgets", versioned("[]", "3"), {}},
        {"empty bare array", QByteArray("[]"), {}},
        {"only a number", versioned("[1]", "3"), layout(defaults)},
        {"every element undecodable", QByteArray(R"([{"id":"a"},{"kind":3},{"kind":"x","isEnabled":"yes"}])"),
         layout(defaults)},
        {"undecodable elements skipped",
         versioned(R"([{"kind":"savedMoments","maxVisibleItems":"2"},7,{"kind":"activityOverview","id":"f"}])", "3"),
         layout({"f|activityOverview|1|4"})},
        {"earlier A bare", QByteArray(earlierA), layout(defaults)},
        {"earlier B bare", QByteArray(earlierB), layout(defaults)},
        {"earlier A without version", versioned(earlierA, "null"), layout(defaults)},
        {"earlier A version 1", versioned(earlierA, "1"), layout(defaults)},
        {"earlier B version 2", versioned(earlierB, "2"), layout(defaults)},
        {"earlier A version 3", versioned(earlierA, "3"), layout(earlierAList)},
        {"earlier B version 3.0", versioned(earlierB, "3.0"),
         layout({"builtin.morningNote|morningNote|1|1", "builtin.tomorrowSuggestions|tomorrowSuggestions|1|3",
                 "builtin.savedMoments|savedMoments|1|1", "builtin.activityOverview|activityOverview|1|4"})},
        {"earlier A with one disabled",
         versioned(R"([{"kind":"morningNote"},{"kind":"savedMoments","isEnabled":false},{"kind":"activityOverview"}])",
                   "2"),
         layout({"builtin.morningNote|morningNote|1|1", "builtin.savedMoments|savedMoments|0|1",
                 "builtin.activityOverview|activityOverview|1|4"})},
        {"only a kind", versioned(R"([{"kind":"savedMoments","extra":1}])", "3"),
         layout({"builtin.savedMoments|savedMoments|1|1"})},
        {"null fields take defaults", versioned(R"([{"kind":"tomorrowSuggestions","id":null,"isEnabled":null,
            "maxVisibleItems":null}])", "3"),
         layout({"builtin.tomorrowSuggestions|tomorrowSuggestions|1|3"})},
        {"second of a shown kind dropped",
         versioned(R"([{"id":"a","kind":"activityOverview"},{"id":"b","kind":"activityOverview"}])", "3"),
         layout({"a|activityOverview|1|4"})},
        {"second of an id dropped",
         versioned(R"([{"id":"a","kind":"savedMoments"},{"id":"a","kind":"activityOverview"}])", "3"),
         layout({"a|savedMoments|1|1"})},
        {"dropped entry does not block its id",
         versioned(R"([{"id":"a","kind":""},{"id":"a","kind":"savedMoments"}])", "3"), layout({"a|savedMoments|1|1"})},
        {"blank id dropped, spaced id kept",
         versioned(R"([{"id":"   ","kind":"savedMoments"},{"id":" x","kind":"activityOverview"}])", "3"),
         layout({" x|activityOverview|1|4"})},
        {"limits clamped",
         versioned(R"([{"id":"a","kind":"dailyRecap","maxVisibleItems":0},{"id":"b","kind":"dailyRecap",
            "maxVisibleItems":-5},{"id":"c","kind":"dailyRecap","maxVisibleItems":12}])", "3"),
         layout({"a|dailyRecap|1|1", "b|dailyRecap|1|1", "c|dailyRecap|1|8"})},
        {"unknown kinds kept, blank kinds dropped",
         versioned(R"([{"id":"a","kind":"MorningNote"},{"id":"b","kind":"later"},{"id":"c","kind":"  "},
            {"id":"d","kind":""}])", "3"),
         layout({"a|MorningNote|1|1", "b|later|1|1"})},
        {"id of 128 clusters", entryWithID(emojiID(128)), layout({emojiID(128) + "|dailyRecap|1|1"})},
        {"id of 129 clusters", entryWithID(emojiID(129)), layout(defaults)},
        {"kind of 129 clusters", entryWithID("k", "x" + emojiID(128).toUtf8()), layout(defaults)},
        {"first 24 kept", manyUnknown(30), layout(thirty)},
    };
    for (const LoadCase& test : cases)
        EXPECT_EQ(HomeWidgetStore::load(test.stored), test.expected) << test.name;
}

TEST(HomeWidgetStore, UnknownKindsRoundTripAndStayHidden)
{
    const QList<HomeWidgetConfiguration> loaded = HomeWidgetStore::load(
        versioned(R"([{"id":"x","kind":"laterKind","maxVisibleItems":2},{"kind":"dailyRecap"},
            {"kind":"savedMoments","isEnabled":false},{"kind":"activityOverview","maxVisibleItems":6}])", "3"));
    ASSERT_EQ(loaded.size(), 4);
    EXPECT_EQ(loaded[0].kind, HomeWidgetKind::unknown("laterKind"));
    EXPECT_NE(loaded[0].kind, HomeWidgetKind::unknown("otherKind"));
    EXPECT_EQ(loaded[0].toJson(),
              (QJsonObject{{"id", "x"}, {"kind", "laterKind"}, {"isEnabled", true}, {"maxVisibleItems", 2}}));
    EXPECT_EQ(HomeWidgetConfiguration::fromJson(loaded[0].toJson()), loaded[0]);

    QTemporaryDir home;
    UserDefaults suite(home.filePath("defaults.ini"));
    suite.setValue(HomeWidgetStore::layoutKey, versioned(R"([{"id":"x","kind":"laterKind"},{"kind":"dailyRecap"},
            {"kind":"savedMoments","isEnabled":false},{"kind":"activityOverview","maxVisibleItems":6}])", "3"));
    HomeWidgetStore store(suite);
    ASSERT_EQ(store.visibleWidgets().size(), 1);
    EXPECT_EQ(store.visibleWidgets()[0].id, "builtin.activityOverview");
    EXPECT_FALSE(store.showsMorningNote());
}

TEST(HomeWidgetStore, ReadsOnlyADataValueAndOnlyOnce)
{
    QTemporaryDir home;
    UserDefaults suite(home.filePath("defaults.ini"));
    suite.setString(HomeWidgetStore::layoutKey, R"({"version":3,"widgets":[]})");
    EXPECT_EQ(HomeWidgetStore(suite).widgets(), HomeWidgetStore::defaultLayout());

    suite.setValue(HomeWidgetStore::layoutKey, QByteArray(R"({"version":3,"widgets":[{"kind":"savedMoments"}]})"));
    HomeWidgetStore store(suite);
    EXPECT_EQ(store.widgets(), layout({"builtin.savedMoments|savedMoments|1|1"}));
    suite.setValue(HomeWidgetStore::layoutKey, QByteArray("[]"));
    EXPECT_EQ(store.widgets().size(), 1);
    EXPECT_TRUE(UserDefaults(home.filePath("defaults.ini")).value(HomeWidgetStore::layoutKey).toByteArray() == "[]");

    QSignalSpy changes(&store, &HomeWidgetStore::widgetsChanged);
    store.setWidgets(store.widgets());
    EXPECT_EQ(changes.count(), 0);
    store.setWidgets(HomeWidgetStore::defaultLayout());
    EXPECT_EQ(changes.count(), 1);
}

TEST(HomeWidgetLayoutView, PlacesOneCardPerVisibleWidgetAndKeepsCardsById)
{
    QTemporaryDir home;
    UserDefaults suite(home.filePath("defaults.ini"));
    HomeWidgetStore store(suite);
    int made = 0;
    HomeWidgetLayoutView view(store, [&](const HomeWidgetConfiguration& configuration) -> QWidget* {
        if (configuration.kind.value() == Case::tomorrowSuggestions && configuration.maxVisibleItems == 7)
            return nullptr;
        ++made;
        return new QLabel(configuration.id);
    });
    EXPECT_EQ(view.cardIDs(), (QStringList{"builtin.morningNote", "builtin.tomorrowSuggestions"}));
    QWidget* morning = view.card("builtin.morningNote");

    store.setWidgets(layout({"f|activityOverview|1|4", "builtin.morningNote|morningNote|1|1",
                             "m|savedMoments|0|1", "builtin.tomorrowSuggestions|tomorrowSuggestions|1|7"}));
    EXPECT_EQ(view.cardIDs(), (QStringList{"f", "builtin.morningNote"}));
    EXPECT_EQ(view.card("builtin.morningNote"), morning);
    EXPECT_EQ(made, 3);
}
