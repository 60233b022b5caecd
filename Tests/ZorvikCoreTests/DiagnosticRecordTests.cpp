#include "CancellationError.h"
#include "DiagnosticContext.h"
#include "DiagnosticFailure.h"
#include "DiagnosticRecord.h"
#include "DiagnosticSummary.h"
#include "FileError.h"
#include "Json.h"
#include "JsonDecodeError.h"
#include "SerialQueue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

using namespace zorvik;

namespace {

using Kind = DiagnosticFailure::Kind;

// 2026-03-01T08:15:02Z
constexpr Instant kMarch1 = 1772352902.0;

// A store error as the activity store will declare it: one line maps it.
class FakeStoreError : public std::runtime_error, public DiagnosticClassifiable {
public:
    FakeStoreError(DiagnosticFailure::StoreCase storeCase, int code)
        : std::runtime_error("disk image is malformed"), m_case(storeCase), m_code(code) {}
    DiagnosticFailure diagnosticFailure() const override { return DiagnosticFailure::store(m_case, m_code); }

private:
    DiagnosticFailure::StoreCase m_case;
    int m_code;
};

} // namespace

TEST(DiagnosticRecord, LineIsCompactSortedAndTruncatesTheTimestamp)
{
    DiagnosticRecord record;
    record.timestamp = kMarch1 + 0.9999;
    record.operation = DiagnosticOperation::aiModelRequest;
    record.outcome = DiagnosticOutcome::failed;
    record.operationID = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4061-8273-94a5b6c7d8e9}"));
    record.durationMS = 12;
    record.count = 3;
    record.flag = false;
    record.failure = DiagnosticFailure(Kind::http, 429);
    EXPECT_EQ(record.line(),
              QByteArray(R"({"count":3,"durationMS":12,"failure":{"code":429,"kind":"http"},"flag":false,)"
                         R"("operation":"aiModelRequest","operationID":"0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9",)"
                         R"("outcome":"failed","timestamp":"2026-03-01T08:15:02Z"})"
                         "\n"));

    const DiagnosticRecord back = DiagnosticRecord::fromJson(Json::parseObject(record.line().trimmed()));
    EXPECT_EQ(back.timestamp, kMarch1);
    DiagnosticRecord expected = record;
    expected.timestamp = kMarch1;
    EXPECT_EQ(back, expected);

    DiagnosticRecord bare;
    bare.timestamp = kMarch1;
    bare.failure = DiagnosticFailure(Kind::timeout);
    EXPECT_EQ(bare.line(),
              QByteArray(R"({"failure":{"kind":"timeout"},"operation":"appStartup","outcome":"started",)"
                         R"("timestamp":"2026-03-01T08:15:02Z"})"
                         "\n"));
}

TEST(DiagnosticRecord, DecodingIsStrict)
{
    const QByteArray good = R"({"operation":"historyLoad","outcome":"succeeded","timestamp":"2026-03-01T08:15:02Z")";
    EXPECT_NO_THROW(DiagnosticRecord::fromJson(Json::parseObject(good + R"(,"extra":"ignored"})")));
    const char* bad[] = {
        R"({"operation":"HistoryLoad","outcome":"succeeded","timestamp":"2026-03-01T08:15:02Z"})",
        R"({"operation":"historyLoad","outcome":"done","timestamp":"2026-03-01T08:15:02Z"})",
        R"({"operation":"historyLoad","outcome":"succeeded","timestamp":"2026-03-01T08:15:02.5Z"})",
        R"({"operation":"historyLoad","outcome":"succeeded","timestamp":"2026-03-01T09:15:02+01:00"})",
        R"({"operation":"historyLoad","outcome":"succeeded"})",
        R"({"operation":"historyLoad","outcome":"succeeded","timestamp":"2026-02-29T08:15:02Z"})",
        R"({"operation":"historyLoad","outcome":"succeeded","timestamp":"2026-03-01T24:15:02Z"})",
        R"({"operation":"historyLoad","timestamp":"2026-03-01T08:15:02Z"})",
        R"({"durationMS":1.5,"operation":"historyLoad","outcome":"succeeded","timestamp":"2026-03-01T08:15:02Z"})",
        R"({"failure":{"kind":"disk"},"operation":"historyLoad","outcome":"failed","timestamp":"2026-03-01T08:15:02Z"})",
        R"({"failure":{"code":4},"operation":"historyLoad","outcome":"failed","timestamp":"2026-03-01T08:15:02Z"})",
        R"({"flag":1,"operation":"historyLoad","outcome":"succeeded","timestamp":"2026-03-01T08:15:02Z"})",
        R"({"operation":"historyLoad","operationID":"not-an-id","outcome":"succeeded","timestamp":"2026-03-01T08:15:02Z"})",
    };
    for (const char* text : bad)
        EXPECT_THROW(DiagnosticRecord::fromJson(Json::parseObject(text)), JsonDecodeError) << text;
}

TEST(DiagnosticRecord, StoredValuesConvertExactly)
{
    for (int i = 0; i < DiagnosticOperations::kCount; ++i) {
        const DiagnosticOperation operation = DiagnosticOperations::at(i);
        const QString raw = DiagnosticOperations::rawValue(operation);
        EXPECT_EQ(DiagnosticOperations::fromRawValue(raw), operation);
        EXPECT_EQ(DiagnosticOperations::fromRawValue(raw.toUpper()), std::nullopt);
    }
    EXPECT_EQ(DiagnosticOperations::rawValue(DiagnosticOperation::diagnosticsExport), QStringLiteral("diagnosticsExport"));
    EXPECT_EQ(DiagnosticOperations::rawValue(DiagnosticOperation::historyCacheCleanup),
              QStringLiteral("historyCacheCleanup"));
    EXPECT_EQ(DiagnosticOperations::fromRawValue(QStringLiteral("appstartup")), std::nullopt);
    EXPECT_EQ(DiagnosticOperations::fromRawValue(QString()), std::nullopt);
    EXPECT_EQ(DiagnosticOutcomes::fromRawValue(QStringLiteral("changed")), DiagnosticOutcome::changed);
    EXPECT_EQ(DiagnosticFailure::kindFromRawValue(QStringLiteral("invalidResponse")), Kind::invalidResponse);
    EXPECT_EQ(DiagnosticFailure::kindFromRawValue(QStringLiteral("Unknown")), std::nullopt);
}

TEST(DiagnosticFailure, ClassifiesByMeaning)
{
    using Store = DiagnosticFailure::StoreCase;
    struct Case {
        const char* name;
        std::exception_ptr error;
        DiagnosticFailure expected;
    };
    const Case cases[] = {
        { "cancellation", std::make_exception_ptr(CancellationError()), DiagnosticFailure(Kind::cancelled) },
        { "store database", std::make_exception_ptr(FakeStoreError(Store::database, 11)),
          DiagnosticFailure(Kind::storage, 11) },
        { "store negative code", std::make_exception_ptr(FakeStoreError(Store::fileSystem, -1)),
          DiagnosticFailure(Kind::storage, -1) },
        { "store schema", std::make_exception_ptr(FakeStoreError(Store::unsupportedSchema, 0)),
          DiagnosticFailure(Kind::storage) },
        { "store read-only", std::make_exception_ptr(FakeStoreError(Store::readOnly, 0)),
          DiagnosticFailure(Kind::storage) },
        { "store cursor", std::make_exception_ptr(FakeStoreError(Store::invalidCursor, 0)),
          DiagnosticFailure(Kind::validation) },
        { "store date", std::make_exception_ptr(FakeStoreError(Store::invalidDate, 0)),
          DiagnosticFailure(Kind::validation) },
        { "file EACCES", std::make_exception_ptr(FileError("open", EACCES)), DiagnosticFailure(Kind::permission, 13) },
        { "file EPERM", std::make_exception_ptr(FileError("open", EPERM)), DiagnosticFailure(Kind::permission, 1) },
        { "file ENOENT", std::make_exception_ptr(FileError("open", ENOENT)), DiagnosticFailure(Kind::storage, 2) },
        { "errno ETIMEDOUT", std::make_exception_ptr(std::system_error(ETIMEDOUT, std::generic_category())),
          DiagnosticFailure(Kind::timeout, ETIMEDOUT) },
        { "errno ECANCELED", std::make_exception_ptr(std::system_error(ECANCELED, std::system_category())),
          DiagnosticFailure(Kind::cancelled, ECANCELED) },
        { "errno ENOSPC", std::make_exception_ptr(std::system_error(ENOSPC, std::generic_category())),
          DiagnosticFailure(Kind::storage, ENOSPC) },
        { "other category", std::make_exception_ptr(std::system_error(5, std::future_category())),
          DiagnosticFailure(Kind::unknown) },
        { "plain error", std::make_exception_ptr(std::runtime_error("boom")), DiagnosticFailure(Kind::unknown) },
        { "decode error", std::make_exception_ptr(JsonDecodeError("kind")), DiagnosticFailure(Kind::unknown) },
        { "not an exception", std::make_exception_ptr(42), DiagnosticFailure(Kind::unknown) },
        { "nothing", std::exception_ptr(), DiagnosticFailure(Kind::unknown) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiagnosticFailure::classify(c.error), c.expected) << c.name;

    EXPECT_EQ(DiagnosticFailure::network(DiagnosticFailure::kNetworkTimeoutError), DiagnosticFailure(Kind::timeout, 4));
    EXPECT_EQ(DiagnosticFailure::network(DiagnosticFailure::kNetworkOperationCanceled),
              DiagnosticFailure(Kind::cancelled, 5));
    EXPECT_EQ(DiagnosticFailure::network(3), DiagnosticFailure(Kind::network, 3)); // host not found
    EXPECT_EQ(DiagnosticFailure::keychain(-25300), DiagnosticFailure(Kind::keychain, -25300));
}

TEST(DiagnosticContext, BindingReachesQueuedWorkOnly)
{
    EXPECT_EQ(DiagnosticContext::operationID(), std::nullopt);
    const QUuid id = QUuid::createUuid();
    SerialQueue queue(QStringLiteral("app.zorvik.test"));
    std::optional<QUuid> seenInside;
    std::optional<QUuid> seenNested;
    DiagnosticContext::withOperationID(id, [&] {
        EXPECT_EQ(DiagnosticContext::operationID(), id);
        queue.async([&] {
            seenInside = DiagnosticContext::operationID();
            DiagnosticContext::Binding inner(std::nullopt);
            seenNested = DiagnosticContext::operationID();
        });
    });
    std::optional<QUuid> seenOutside = id;
    queue.async([&] { seenOutside = DiagnosticContext::operationID(); });
    queue.drain();
    EXPECT_EQ(seenInside, id);
    EXPECT_EQ(seenNested, std::nullopt);
    EXPECT_EQ(seenOutside, std::nullopt);
    EXPECT_EQ(DiagnosticContext::operationID(), std::nullopt);
}

TEST(DiagnosticSummary, NormalisesVersionsAndNumbers)
{
    const struct {
        const char* text;
        const char* expected;
    } tokens[] = {
        { "1.4.2", "1.4.2" },    { "20260301", "20260301" }, { "1.4.2-beta", "unknown" }, { "", "unknown" },
        { "1..2", "unknown" },   { ".1", "unknown" },        { "1.", "unknown" },         { "１", "unknown" },
        { "12345678901234567890123456789012", "12345678901234567890123456789012" },
        { "123456789012345678901234567890123", "unknown" },
    };
    for (const auto& token : tokens)
        EXPECT_EQ(DiagnosticSummary::versionToken(QString::fromUtf8(token.text)), QString::fromUtf8(token.expected))
            << token.text;

    const DiagnosticSummary summary(AppEnvironment::Flavor::development, "1.4.2", "x", 14, -1, 2, true, false, true,
                                    false, true);
    EXPECT_EQ(summary.osMinor, 0);
    EXPECT_EQ(summary.appBuild, QStringLiteral("unknown"));
    EXPECT_EQ(DiagnosticSummary::fromJson(summary.toJson()), summary);

    QJsonObject wrong = summary.toJson();
    wrong.insert(QStringLiteral("environment"), QStringLiteral("staging"));
    try {
        DiagnosticSummary::fromJson(wrong);
        ADD_FAILURE() << "decoded an unknown environment";
    } catch (const JsonDecodeError& error) {
        EXPECT_EQ(error.path(), QStringLiteral("Invalid environment"));
    }
    QJsonObject missing = summary.toJson();
    missing.remove(QStringLiteral("cloudAIEnabled"));
    EXPECT_THROW(DiagnosticSummary::fromJson(missing), JsonDecodeError);
}
