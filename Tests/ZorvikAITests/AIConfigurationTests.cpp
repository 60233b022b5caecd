#include "AIConfiguration.h"
#include "AIError.h"
#include "Json.h"
#include "L10n.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zorvik;

namespace {

AIConfiguration cloudConfiguration(const QString& baseURL, const QString& model = QStringLiteral("gpt-test"))
{
    return AIConfiguration { AIBackend::cloud, baseURL, model, true, true };
}

std::optional<AIError::Case> failure(const AIConfiguration& configuration)
{
    try {
        configuration.validated();
        return std::nullopt;
    } catch (const AIError& error) {
        return error.errorCase();
    }
}

} // namespace

TEST(AIConfiguration, validatedAcceptsHttpsAndLoopbackHttpOnly)
{
    const std::optional<AIError::Case> ok;
    const AIError::Case refused = AIError::Case::invalidConfiguration;
    const QString model200 = QString(200, QLatin1Char('m'));
    // 200 clusters of two UTF-16 units each, then one more cluster.
    QString composed200;
    for (int i = 0; i < 200; ++i)
        composed200 += QStringLiteral("e\u0301");
    const struct {
        QString baseURL;
        QString model;
        std::optional<AIError::Case> expected;
    } cases[] = {
        { "https://api.example.com/v1", "gpt-test", ok },
        { "https://api.example.com:8443", "gpt-test", ok },
        { "http://localhost:11434/v1", "gpt-test", ok },
        { "http://localhost", "gpt-test", ok },
        { "http://127.0.0.1:8080/v1", "gpt-test", ok },
        { "http://[::1]:8080/v1", "gpt-test", ok },
        { "http://[::1]", "gpt-test", ok },
        // Plain http anywhere else, or to a loopback name in another spelling.
        { "http://api.example.com/v1", "gpt-test", refused },
        { "http://192.168.1.10:8080", "gpt-test", refused },
        { "http://LOCALHOST:11434", "gpt-test", refused },
        { "http://localhost.example.com", "gpt-test", refused },
        { "http://127.0.0.2", "gpt-test", refused },
        { "http://local%68ost", "gpt-test", refused },
        // The scheme is checked as written.
        { "HTTPS://api.example.com", "gpt-test", refused },
        { "Http://localhost", "gpt-test", refused },
        { "ftp://api.example.com", "gpt-test", refused },
        { "file:///etc/passwd", "gpt-test", refused },
        // User information, query, fragment.
        { "https://user:secret@api.example.com", "gpt-test", refused },
        { "https://user@api.example.com", "gpt-test", refused },
        { "http://evil.example.com@localhost", "gpt-test", refused },
        { "https://api.example.com/v1?key=1", "gpt-test", refused },
        { "https://api.example.com/v1?", "gpt-test", refused },
        { "https://api.example.com/v1#part", "gpt-test", refused },
        // Empty host, no scheme, nothing.
        { "https://", "gpt-test", refused },
        { "https:///v1", "gpt-test", refused },
        { "api.example.com/v1", "gpt-test", refused },
        { "localhost:8080", "gpt-test", refused },
        { "", "gpt-test", refused },
        { "   ", "gpt-test", refused },
        { "https://exa mple.com", "gpt-test", refused },
        // Model: trimmed, 1 to 200 clusters.
        { "https://api.example.com", model200, ok },
        { "https://api.example.com", model200 + QLatin1Char('m'), refused },
        { "https://api.example.com", composed200, ok },
        { "https://api.example.com", composed200 + QStringLiteral("e\u0301"), refused },
        { "https://api.example.com", "  \n", refused },
        { "https://api.example.com", "", refused },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.baseURL.toStdString() + " / " + testCase.model.left(20).toStdString());
        EXPECT_EQ(failure(cloudConfiguration(testCase.baseURL, testCase.model)), testCase.expected);
    }
}

TEST(AIConfiguration, validatedTrimsAndDropsEveryTrailingSlash)
{
    const AIConfiguration typed { AIBackend::cloud, QStringLiteral(" \t https://api.example.com/v1/// \n"),
                                  QStringLiteral("\u2003gpt-4o "), false, true };
    const AIConfiguration valid = typed.validated();
    EXPECT_EQ(valid.baseURL, QStringLiteral("https://api.example.com/v1"));
    EXPECT_EQ(valid.model, QStringLiteral("gpt-4o"));
    EXPECT_EQ(valid.backend, AIBackend::cloud);
    EXPECT_FALSE(valid.includeAppContent);
    EXPECT_TRUE(valid.cloudEnabled);
    // Trimming is visible in equality; a valid configuration validates to itself.
    EXPECT_NE(valid, typed);
    EXPECT_EQ(valid.validated(), valid);
    AIConfiguration slash = valid;
    slash.baseURL += QLatin1Char('/');
    EXPECT_NE(slash, valid);
}

TEST(AIConfiguration, backendIsCheckedBeforeConsentAndConsentBeforeTheSettings)
{
    EXPECT_EQ(failure({ AIBackend::appleFoundationModels, "https://api.example.com", "m", true, false }),
              AIError::Case::backendUnavailable);
    EXPECT_EQ(failure({ AIBackend::appleFoundationModels, "https://api.example.com", "m", true, true }),
              AIError::Case::backendUnavailable);
    EXPECT_EQ(failure({ AIBackend::cloud, "not a url", "", true, false }), AIError::Case::cloudDisabled);
}

TEST(AIConfiguration, jsonNeedsAllFiveKeysAndAKnownBackend)
{
    const QJsonObject full = Json::parseObject(
        R"({"backend":"cloud","baseURL":"https://api.example.com/","model":"m","includeAppContent":true,"cloudEnabled":false})");
    const AIConfiguration decoded = AIConfiguration::fromJson(full);
    EXPECT_EQ(decoded, (AIConfiguration { AIBackend::cloud, "https://api.example.com/", "m", true, false }));
    EXPECT_EQ(decoded.toJson(), full);
    EXPECT_EQ(AIConfiguration::fromJson(
                  Json::parseObject(R"({"backend":"appleFoundationModels","baseURL":"","model":"","includeAppContent":false,"cloudEnabled":false})"))
                  .backend,
              AIBackend::appleFoundationModels);

    for (const QString key : { "backend", "baseURL", "model", "includeAppContent", "cloudEnabled" }) {
        QJsonObject missing = full;
        missing.remove(key);
        EXPECT_THROW(AIConfiguration::fromJson(missing), JsonDecodeError) << key.toStdString();
    }
    for (const QString backend : { "Cloud", "openai", "" }) {
        QJsonObject unknown = full;
        unknown.insert(QStringLiteral("backend"), backend);
        EXPECT_THROW(AIConfiguration::fromJson(unknown), JsonDecodeError) << backend.toStdString();
    }
    QJsonObject wrongType = full;
    wrongType.insert(QStringLiteral("cloudEnabled"), QStringLiteral("true"));
    EXPECT_THROW(AIConfiguration::fromJson(wrongType), JsonDecodeError);
}

TEST(AIError, everyCaseHasItsFixedEnglishMessage)
{
    const QStringList expected = {
        "Save your model and API key in AI settings before sending history.",
        "On-device AI is reserved for a future update. Choose a cloud model for now.",
        "Enter a model ID and a valid HTTPS API base URL. HTTP is supported only on localhost.",
        "Add an API key in AI settings.",
        "No saved activity in this time range. Record activity or save a moment first.",
        "History changed during this request. Generate again using the remaining records.",
        "The model returned an incomplete answer or invalid sources. Try again.",
        "The AI request failed. Check the endpoint, model, API key, and network, then retry.",
        "This request exceeds the history budget. Choose a smaller time range.",
        "The API key contains a character that cannot be sent, such as a space or an invisible character. "
        "Paste the key again.",
    };
    const QList<AIError::Case> cases = AIError::allCases();
    ASSERT_EQ(cases.size(), expected.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(AIError(cases.at(i)).errorDescription(), expected.at(i));
        EXPECT_EQ(AIError(cases.at(i)).message(), expected.at(i));
        // Every message has its Simplified Chinese translation.
        EXPECT_NE(L10n::text(AIError::englishMessage(cases.at(i)), AppLanguage::simplifiedChinese), expected.at(i));
    }
    EXPECT_EQ(AIError(AIError::Case::noHistory), AIError(AIError::Case::noHistory));
    EXPECT_FALSE(AIError(AIError::Case::noHistory) == AIError(AIError::Case::contextLimit));
}
