#include "Appshot.h"
#include "EventID.h"
#include "Json.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

TEST(Appshot, HasImageOnlyWithBothPositiveSizes)
{
    EXPECT_TRUE((Appshot { .imageWidth = 1280, .imageHeight = 800 }.hasImage()));
    EXPECT_FALSE((Appshot { .imageWidth = 1280, .imageHeight = 0 }.hasImage()));
    EXPECT_FALSE((Appshot { .imageWidth = -1, .imageHeight = 800 }.hasImage()));
    EXPECT_FALSE((Appshot { .imageWidth = 1280 }.hasImage()));
    EXPECT_FALSE(Appshot {}.hasImage());
}

TEST(Appshot, ImageNamesAreShortAsciiIdentifiers)
{
    const QString uuid = EventID::make();
    struct Case {
        QString name;
        bool valid;
    };
    const QList<Case> cases = {
        { "", false },
        { QString(64, u'a'), true },
        { QString(65, u'a'), false },
        { uuid, true },
        { "AB-12-cd", true },
        { "a.b", false },
        { "a/b", false },
        { "..", false },
        { "a b", false },
        { QString::fromUtf8("é"), false },
        { QString::fromUtf8("abcé"), false },
        { QString(63, u'a') + QString::fromUtf8("é"), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Appshot::isValidImageName(c.name), c.valid) << c.name.toStdString();

    EXPECT_EQ(Appshot::imageFileName(uuid), uuid + ".jpg");
    EXPECT_FALSE(Appshot::imageFileName("../escape"));
}

TEST(Appshot, JsonWritesOnlyPresentFields)
{
    const Appshot textGapOnly { .textGap = Appshot::Gap::permissionNeeded };
    EXPECT_EQ(Json::compact(textGapOnly.toJson()), QByteArray(R"({"textGap":"permission_needed"})"));

    const Appshot full { .imageWidth = 1280, .imageHeight = 800, .imageGap = Appshot::Gap::failed,
                         .textGap = Appshot::Gap::empty };
    EXPECT_EQ(Appshot::fromJson(full.toJson()), full);
    EXPECT_EQ(Appshot::fromJson(QJsonObject()), Appshot {});
    EXPECT_EQ(Appshot::fromJson(QJsonObject { { "imageGap", QJsonValue::Null }, { "other", 1 } }), Appshot {});

    for (const QJsonObject& bad : { QJsonObject { { "imageGap", "missing" } },
                                    QJsonObject { { "textGap", "Empty" } },
                                    QJsonObject { { "imageWidth", 12.5 } },
                                    QJsonObject { { "imageHeight", "800" } } })
        EXPECT_THROW(Appshot::fromJson(bad), JsonDecodeError);
}

} // namespace
