// The daily review, and the checks of model texts and citations that the
// morning note and timeline narratives share with it.

#include "CloudAIEngine.h"

#include "AIError.h"
#include "Graphemes.h"
#include "L10n.h"
#include "Prompts/PromptCatalog.h"
#include "Redaction/Redaction.h"
#include "ReviewPayload.h"

#include <QRegularExpression>

namespace zorvik {

namespace {

constexpr qsizetype maximumInsights = 10;

const QJsonObject& insightSchema()
{
    static const QJsonObject schema = CloudAIEngine::objectSchema(
        { { QStringLiteral("text"), CloudAIEngine::stringSchema() },
          { QStringLiteral("sourceEventIDs"), CloudAIEngine::sourcesSchema() } });
    return schema;
}

const QJsonObject& reviewSchema()
{
    static const QJsonObject schema = [] {
        const QJsonObject insights { { QStringLiteral("type"), QStringLiteral("array") },
                                     { QStringLiteral("items"), insightSchema() } };
        return CloudAIEngine::objectSchema({
            { QStringLiteral("headline"), CloudAIEngine::stringSchema() },
            { QStringLiteral("summary"), CloudAIEngine::stringSchema() },
            { QStringLiteral("highlights"), insights },
            { QStringLiteral("completed"), insights },
            { QStringLiteral("openLoops"), insights },
            { QStringLiteral("tomorrowSuggestions"), insights },
            { QStringLiteral("sourceEventIDs"), CloudAIEngine::sourcesSchema() },
        });
    }();
    return schema;
}

bool validInsights(const QList<AIInsight>& insights, qsizetype minimum, const QSet<QString>& cited)
{
    if (insights.size() < minimum || insights.size() > maximumInsights)
        return false;
    return std::all_of(insights.cbegin(), insights.cend(), [&cited](const AIInsight& insight) {
        return CloudAIEngine::validText(insight.text, 1500) && CloudAIEngine::validSources(insight.sourceEventIDs, cited);
    });
}

bool holdsLineBreak(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar character) {
        const char16_t unit = character.unicode();
        return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
    });
}

} // namespace

const QJsonObject& CloudAIEngine::timelineSourcesSchema()
{
    static const QJsonObject schema { { QStringLiteral("type"), QStringLiteral("array") },
                                      { QStringLiteral("items"), stringSchema() },
                                      { QStringLiteral("minItems"), 1 },
                                      { QStringLiteral("maxItems"), 8 } };
    return schema;
}

bool CloudAIEngine::validText(const QString& text, qsizetype limit)
{
    return !Graphemes::isBlank(text) && !Graphemes::exceeds(text, limit);
}

bool CloudAIEngine::validLine(const QString& text, qsizetype limit)
{
    return validText(text, limit) && !holdsLineBreak(text) && !startsWithListMarker(text);
}

bool CloudAIEngine::validSources(const QStringList& ids, const QSet<QString>& permitted)
{
    if (ids.isEmpty() || ids.size() > maximumSources)
        return false;
    QSet<QString> seen;
    for (const QString& id : ids) {
        if (!permitted.contains(id) || seen.contains(id))
            return false;
        seen.insert(id);
    }
    return true;
}

bool CloudAIEngine::startsWithListMarker(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:[-*\u2022#>`\\[]|\\d+(?:[.)]\\s+|\u3001))"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text).hasMatch();
}

DailyReview CloudAIEngine::validateReview(const DailyReview& review, const QSet<QString>& permittedIDs)
{
    const QSet<QString> cited(review.sourceEventIDs.cbegin(), review.sourceEventIDs.cend());
    const bool valid = validText(review.headline, 200) && validText(review.summary, 4000)
        && validSources(review.sourceEventIDs, permittedIDs) && validInsights(review.highlights, 1, cited)
        && validInsights(review.openLoops, 0, cited) && validInsights(review.tomorrowSuggestions, 0, cited)
        && (!review.completed || validInsights(*review.completed, 0, cited));
    if (!valid)
        throw AIError(AIError::Case::invalidResponse);
    return review;
}

DailyReview CloudAIEngine::review(const ReviewInput& input, const AIProgress& progress,
                                  const CancellationToken& cancellation)
{
    cancellation.check();
    if (input.records.isEmpty())
        throw AIError(AIError::Case::noHistory);
    if (input.records.size() > maximumReviewRecords)
        throw AIError(AIError::Case::contextLimit);
    for (const AIHistoryRecord& record : input.records)
        if (record.id.isEmpty() || Graphemes::exceeds(record.id, maximumRecordIDLength))
            throw AIError(AIError::Case::contextLimit);

    ReviewPayload payload;
    payload.date = dateString(input.date, input.timeZoneIdentifier);
    payload.totalEventCount = input.totalEventCount;
    payload.isPartial = input.isPartial;
    payload.previousSuggestions = input.previousSuggestions;
    payload.records.reserve(input.records.size());
    QJsonArray recordArray;
    QSet<QString> permitted;
    for (const AIHistoryRecord& record : input.records) {
        payload.records.append(sanitized(record));
        recordArray.append(payload.records.constLast().toJson());
        permitted.insert(record.id);
    }
    if (encoded(recordArray).toUtf8().size() > maximumPayloadBytes)
        throw AIError(AIError::Case::contextLimit);

    RequestCancellation flag(cancellation);
    try {
        cancellation.check();
        if (progress)
            progress(L10n::plural("Preparing a review from %lld saved records…", nullptr, input.records.size()));
        const QString system = PromptCatalog::Cloud::grounding(input.timeZoneIdentifier, now())
            + PromptCatalog::Cloud::dailyReview(input.outputLanguage);
        const DailyReview first = structured<DailyReview>(reviewSchema(), system, encoded(payload), flag);
        cancellation.check();
        try {
            return Redaction::restored(validateReview(first, permitted));
        } catch (...) {
            m_diagnostics->record(DiagnosticOperation::aiReview, DiagnosticOutcome::failed,
                                  DiagnosticContext::operationID(), std::nullopt, std::nullopt, std::nullopt,
                                  DiagnosticFailure(DiagnosticFailure::Kind::invalidResponse, reviewEvidenceCode));
        }
        const DailyReview second = structured<DailyReview>(
            reviewSchema(), system + PromptCatalog::Cloud::repairReviewEvidence, encoded(payload), flag);
        return Redaction::restored(validateReview(second, permitted));
    } catch (...) {
        std::rethrow_exception(safeError(std::current_exception(), flag.isCancelled() || cancellation.isCancelled()));
    }
}

} // namespace zorvik
