// Timeline narratives: the recap of one finished period, with an optional
// suggestion of a reusable agent skill.

#include "CloudAIEngine.h"

#include "AIError.h"
#include "Graphemes.h"
#include "Prompts/PromptCatalog.h"
#include "Redaction/Redaction.h"
#include "SkillPresentationText.h"

#include <QRegularExpression>

namespace zorvik {

namespace {

constexpr qsizetype titleLimit = 80;
constexpr qsizetype bodyLimit = 600;
constexpr qsizetype detailsLimit = 6000;
constexpr qsizetype nameLimit = 64;
constexpr qsizetype descriptionLimit = 1500;
constexpr qsizetype rationaleLimit = 600;
constexpr qsizetype stepLimit = 800;
constexpr qsizetype maximumSteps = 8;
constexpr qsizetype maximumCitations = 8;
constexpr qsizetype maximumRecentSummaries = 3;

QJsonObject stepsSchema()
{
    return { { QStringLiteral("type"), QStringLiteral("array") },
             { QStringLiteral("minItems"), 0 },
             { QStringLiteral("maxItems"), qint64(maximumSteps) },
             { QStringLiteral("items"), CloudAIEngine::boundedStringSchema(stepLimit) } };
}

QJsonObject narrativeSchema()
{
    const QJsonObject skill = CloudAIEngine::objectSchema({
        { QStringLiteral("name"), CloudAIEngine::boundedStringSchema(nameLimit) },
        { QStringLiteral("description"), CloudAIEngine::boundedStringSchema(descriptionLimit) },
        { QStringLiteral("rationale"), CloudAIEngine::boundedStringSchema(rationaleLimit) },
        { QStringLiteral("steps"), stepsSchema() },
        { QStringLiteral("sourceEventIDs"), CloudAIEngine::timelineSourcesSchema() },
    });
    return CloudAIEngine::objectSchema({
        { QStringLiteral("title"), CloudAIEngine::boundedStringSchema(titleLimit) },
        { QStringLiteral("body"), CloudAIEngine::boundedStringSchema(bodyLimit) },
        { QStringLiteral("details"), CloudAIEngine::boundedStringSchema(detailsLimit) },
        { QStringLiteral("skillSuggestion"),
          QJsonObject { { QStringLiteral("anyOf"),
                          QJsonArray { QJsonObject { { QStringLiteral("type"), QStringLiteral("null") } }, skill } } } },
        { QStringLiteral("sourceEventIDs"), CloudAIEngine::timelineSourcesSchema() },
    });
}

QJsonObject translationSchema()
{
    return CloudAIEngine::objectSchema({
        { QStringLiteral("description"), CloudAIEngine::boundedStringSchema(descriptionLimit) },
        { QStringLiteral("rationale"), CloudAIEngine::boundedStringSchema(rationaleLimit) },
        { QStringLiteral("steps"), stepsSchema() },
    });
}

bool validSkillName(const QString& name)
{
    static const QRegularExpression skillName(QStringLiteral("^[a-z0-9]+(?:-[a-z0-9]+)*$"));
    TimelineSkillSuggestion probe;
    probe.name = name;
    return !probe.isMetaRecommendation() && skillName.match(name).hasMatch() && !Graphemes::exceeds(name, nameLimit);
}

bool soundSuggestion(const TimelineSkillSuggestion& suggestion, const QSet<QString>& permittedIDs,
                     const QSet<QString>& contextIDs)
{
    if (!validSkillName(suggestion.name) || !CloudAIEngine::validText(suggestion.description, descriptionLimit)
        || !CloudAIEngine::validText(suggestion.rationale, rationaleLimit) || suggestion.steps.size() > maximumSteps)
        return false;
    for (const QString& step : suggestion.steps)
        if (!CloudAIEngine::validText(step, stepLimit))
            return false;
    const QStringList& ids = suggestion.sourceEventIDs;
    if (ids.isEmpty() || ids.size() > maximumCitations)
        return false;
    QSet<QString> seen;
    bool anyPermitted = false;
    for (const QString& id : ids) {
        const bool permitted = permittedIDs.contains(id);
        if (seen.contains(id) || !(permitted || contextIDs.contains(id)))
            return false;
        seen.insert(id);
        anyPermitted = anyPermitted || permitted;
    }
    return anyPermitted;
}

} // namespace

TimelineNarrative CloudAIEngine::validateTimelineNarrative(const TimelineNarrative& narrative,
                                                           const QSet<QString>& permittedIDs,
                                                           const QSet<QString>& contextIDs)
{
    TimelineNarrative result;
    result.title = Graphemes::trimmed(narrative.title);
    result.body = Graphemes::trimmed(narrative.body);
    result.details = Graphemes::trimmed(narrative.details.value_or(QString()));
    result.sourceEventIDs = narrative.sourceEventIDs;
    if (!validLine(result.title, titleLimit) || !validLine(result.body, bodyLimit)
        || !validText(*result.details, detailsLimit) || narrative.sourceEventIDs.size() > maximumCitations
        || !validSources(narrative.sourceEventIDs, permittedIDs))
        throw AIError(AIError::Case::invalidResponse);
    if (narrative.skillSuggestion && soundSuggestion(*narrative.skillSuggestion, permittedIDs, contextIDs))
        result.skillSuggestion = narrative.skillSuggestion;
    return result;
}

bool CloudAIEngine::hasSuggestionText(const TimelineSkillSuggestion& suggestion, AppLanguage language,
                                      const LanguageDetector& detector)
{
    const QString wanted = language == AppLanguage::simplifiedChinese ? QStringLiteral("zh-Hans")
                                                                      : QStringLiteral("en");
    QStringList texts { suggestion.description, suggestion.rationale };
    texts.append(suggestion.steps);
    return std::all_of(texts.cbegin(), texts.cend(),
                       [&](const QString& text) { return detector.dominantLanguage(text) == wanted; });
}

TimelineNarrative CloudAIEngine::summarizeTimeline(const TimelineNarrativeInput& input,
                                                   const CancellationToken& cancellation)
{
    cancellation.check();
    if (input.records.isEmpty())
        throw AIError(AIError::Case::noHistory);
    if (!(input.from < input.to) || input.records.size() > maximumTimelineRecords)
        throw AIError(AIError::Case::contextLimit);
    for (const AIHistoryRecord& record : input.records)
        if (record.id.isEmpty() || Graphemes::exceeds(record.id, maximumRecordIDLength))
            throw AIError(AIError::Case::contextLimit);

    QJsonArray recordArray;
    QSet<QString> permitted;
    for (const AIHistoryRecord& record : input.records) {
        recordArray.append(sanitized(record).toJson());
        permitted.insert(record.id);
    }
    if (input.recentSummaries.size() > maximumRecentSummaries)
        throw AIError(AIError::Case::contextLimit);
    QSet<QString> contextIDs;
    QJsonArray summaryArray;
    for (const TimelineSuggestionContext& summary : input.recentSummaries) {
        if (Graphemes::exceeds(summary.title, titleLimit) || Graphemes::exceeds(summary.body, bodyLimit)
            || summary.sourceEventIDs.isEmpty() || summary.sourceEventIDs.size() > maximumCitations)
            throw AIError(AIError::Case::contextLimit);
        for (const QString& id : summary.sourceEventIDs) {
            if (id.isEmpty() || Graphemes::exceeds(id, maximumRecordIDLength))
                throw AIError(AIError::Case::contextLimit);
            contextIDs.insert(id);
        }
        summaryArray.append(summary.toJson());
    }
    const QString prompt = input.recentSummaries.isEmpty()
        ? encoded(recordArray)
        : encoded(QJsonObject { { QStringLiteral("records"), recordArray },
                                { QStringLiteral("recentSummaries"), summaryArray } });
    if (prompt.toUtf8().size() > maximumPayloadBytes)
        throw AIError(AIError::Case::contextLimit);

    RequestCancellation flag(cancellation);
    const auto cancelled = [&] { return flag.isCancelled() || cancellation.isCancelled(); };
    try {
        const QString system = PromptCatalog::Cloud::grounding(input.timeZoneIdentifier, now())
            + PromptCatalog::Cloud::timeline(input.outputLanguage, input.from, input.to, input.totalEventCount,
                                             input.isPartial);
        const TimelineNarrative answer = structured<TimelineNarrative>(narrativeSchema(), system, prompt, flag);
        cancellation.check();
        TimelineNarrative narrative = validateTimelineNarrative(answer, permitted, contextIDs);

        if (narrative.skillSuggestion
            && !hasSuggestionText(*narrative.skillSuggestion, input.outputLanguage, *languageDetector)) {
            const TimelineSkillSuggestion original = *narrative.skillSuggestion;
            narrative.skillSuggestion.reset();
            std::optional<SkillPresentationText> translated;
            try {
                translated = structured<SkillPresentationText>(
                    translationSchema(), PromptCatalog::Cloud::translateSkillSuggestion(input.outputLanguage),
                    encoded(SkillPresentationText { original.description, original.rationale, original.steps }),
                    flag);
            } catch (const CancellationError&) {
                throw;
            } catch (...) {
                if (cancelled())
                    throw CancellationError();
            }
            if (translated) {
                TimelineSkillSuggestion candidate = original;
                candidate.description = translated->description;
                candidate.rationale = translated->rationale;
                candidate.steps = translated->steps;
                if (hasSuggestionText(candidate, input.outputLanguage, *languageDetector)) {
                    TimelineNarrative withTranslation = narrative;
                    withTranslation.skillSuggestion = candidate;
                    try {
                        narrative = validateTimelineNarrative(withTranslation, permitted, contextIDs);
                    } catch (...) {
                        if (cancelled())
                            throw CancellationError();
                    }
                }
            }
        }
        cancellation.check();

        const bool kept = narrative.skillSuggestion.has_value();
        m_diagnostics->record(DiagnosticOperation::aiSkillSuggestion,
                              answer.skillSuggestion && !kept ? DiagnosticOutcome::failed
                                                              : DiagnosticOutcome::succeeded,
                              DiagnosticContext::operationID(), std::nullopt, std::nullopt, kept);
        return Redaction::restored(narrative);
    } catch (...) {
        std::rethrow_exception(safeError(std::current_exception(), cancelled()));
    }
}

} // namespace zorvik
