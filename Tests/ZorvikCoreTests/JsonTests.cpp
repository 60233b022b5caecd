#include "Json.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

QJsonObject object(const char* text) { return Json::parseObject(QByteArray(text)); }

TEST(Json, RequiredAndOptionalValues)
{
    const QJsonObject o = object(R"({"s":"x","i":3,"d":1.5,"b":true,"n":null,"o":{},"a":["p","q"]})");
    EXPECT_EQ(Json::requireString(o, "s"), "x");
    EXPECT_EQ(Json::requireInt(o, "i"), 3);
    EXPECT_DOUBLE_EQ(Json::requireDouble(o, "d"), 1.5);
    EXPECT_TRUE(Json::requireBool(o, "b"));
    EXPECT_EQ(Json::requireStringArray(o, "a"), QStringList({ "p", "q" }));
    // Null and absent both read as absent for optional values, and fail for required ones.
    EXPECT_FALSE(Json::optionalString(o, "n").has_value());
    EXPECT_FALSE(Json::optionalString(o, "missing").has_value());
    EXPECT_THROW(Json::requireString(o, "n"), JsonDecodeError);
    EXPECT_THROW(Json::requireString(o, "missing"), JsonDecodeError);
}

TEST(Json, WrongTypesAndFractionsFail)
{
    const QJsonObject o = object(R"({"s":"3","i":3.5,"big":1e300,"b":1,"arr":["x",2]})");
    struct Case {
        const char* name;
        std::function<void()> decode;
    } cases[] = {
        { "string is not a number", [&] { Json::requireInt(o, "s"); } },
        { "fractional integer", [&] { Json::requireInt(o, "i"); } },
        { "integer out of range", [&] { Json::requireInt(o, "big"); } },
        { "number is not a bool", [&] { Json::requireBool(o, "b"); } },
        { "optional of the wrong type", [&] { Json::optionalString(o, "i"); } },
        { "array element of the wrong type", [&] { Json::requireStringArray(o, "arr"); } },
    };
    for (const Case& c : cases)
        EXPECT_THROW(c.decode(), JsonDecodeError) << c.name;
    EXPECT_THROW(Json::parseObject("[1]"), JsonDecodeError);
    EXPECT_THROW(Json::parseObject("{"), JsonDecodeError);
}

TEST(Json, PayloadDatesCountFrom2001)
{
    QJsonObject o;
    o.insert("at", Json::payloadDateValue(1700000000.0));
    EXPECT_EQ(Json::compact(o), QByteArray(R"({"at":721692800})"));
    EXPECT_DOUBLE_EQ(Json::requirePayloadDate(o, "at"), 1700000000.0);
    Json::putOptionalPayloadDate(o, "none", std::nullopt);
    EXPECT_FALSE(o.contains("none"));
}

TEST(Json, Iso8601RoundTrip)
{
    EXPECT_EQ(Json::iso8601(1700000000.25), "2023-11-14T22:13:20.250Z");
    EXPECT_EQ(Json::iso8601(1700000000.0, false), "2023-11-14T22:13:20Z");
    EXPECT_EQ(Json::iso8601(1700000000.9996, false), "2023-11-14T22:13:20Z");
    EXPECT_EQ(Json::iso8601(1700000000.9996), "2023-11-14T22:13:21.000Z");
    EXPECT_EQ(Json::parseIso8601("2023-11-14T22:13:20.250Z"), 1700000000.25);
    EXPECT_EQ(Json::parseIso8601("2023-11-15T00:13:20+02:00"), 1700000000.0);
    for (const char* bad : { "2023-11-14", "2023-02-30T00:00:00Z", "2023-11-14T22:13:20", "x" })
        EXPECT_FALSE(Json::parseIso8601(bad).has_value()) << bad;
}

enum class Colour { red, green };
std::optional<Colour> colourFromRaw(const QString& raw)
{
    if (raw == "red")
        return Colour::red;
    if (raw == "green")
        return Colour::green;
    return std::nullopt;
}

TEST(Json, EnumsAreExact)
{
    const QJsonObject o = object(R"({"a":"red","b":"Red"})");
    EXPECT_EQ(Json::requireEnum<Colour>(o, "a", colourFromRaw), Colour::red);
    EXPECT_THROW(Json::requireEnum<Colour>(o, "b", colourFromRaw), JsonDecodeError);
    EXPECT_FALSE(Json::optionalEnum<Colour>(o, "c", colourFromRaw).has_value());
}

} // namespace
