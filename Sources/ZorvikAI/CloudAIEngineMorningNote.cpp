// The morning note: one short greeting line about the previous day.

#include "CloudAIEngine.h"

#include "AIError.h"
#include "Graphemes.h"
#include "Prompts/PromptCatalog.h"
#include "Redaction/Redaction.h"
#include "ReviewPayload.h"

#include <unicode/timezone.h>

namespace zorvik {

namespace {

constexpr qsizetype noteLimit = 320;
constexpr qsizetype noteMaximumSources = 8;

bool isKnownTimeZone(const QString& identifier)
{
    if (identifier.isEmpty())
        return false;
    const QByteArray id = identifier.toUtf8();
    const std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
    icu::UnicodeString resolved;
    zone->getID(resolved);
    return resolved != icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID);
}

} // namespace

MorningNote CloudAIEngine::validateMorningNote(const MorningNote& note, const QSet<QString>& permittedIDs)
{
    const QString text = Graphemes::trimmed(note.text);
    if (!validLine(text, noteLimit) || note.sourceEventIDs.size() > noteMaximumSources || !validSources(note.sourceEventIDs, permittedIDs))
        throw AIError(AIError::Case::invalidResponse);
    return { text, note.sourceEventIDs };
}

MorningNote CloudAIEngine::morningNote(const MorningNoteInput& input, const CancellationToken& cancellation)
{
    cancellation.check();
    if (input.records.isEmpty())
        throw AIError(AIError::Case::noHistory);
    if (input.records.size() > maximumReviewRecords || input.totalEventCount < input.records.size())
        throw AIError(AIError::Case::contextLimit);
    for (const AIHistoryRecord& record : input.records)
        if (record.id.isEmpty() || Graphemes::exceeds(record.id, maximumRecordIDLength))
            throw AIError(AIError::Case::contextLimit);
    if (!isKnownTimeZone(input.timeZoneIdentifier))
        throw AIError(AIError::Case::invalidConfiguration);

    ReviewPayload payload;
    payload.date = dateString(input.date, input.timeZoneIdentifier);
    payload.totalEventCount = input.totalEventCount;
    payload.isPartial = input.isPartial;
    QSet<QString> permitted;
    for (const AIHistoryRecord& record : input.records) {
        payload.records.append(sanitized(record));
        permitted.insert(record.id);
    }
    const QString prompt = encoded(payload);
    if (prompt.toUtf8().size() > maximumPayloadBytes)
        throw AIError(AIError::Case::contextLimit);

    RequestCancellation flag(cancellation);
    try {
        const QJsonObject schema = objectSchema({ { QStringLiteral("text"), boundedStringSchema(noteLimit) },
                                                  { QStringLiteral("sourceEventIDs"), timelineSourcesSchema() } });
        const QString system = PromptCatalog::Cloud::grounding(input.timeZoneIdentifier, now())
            + PromptCatalog::Cloud::morningNote(input.outputLanguage, input.style);
        const MorningNote answer = structured<MorningNote>(schema, system, prompt, flag);
        cancellation.check();
        return Redaction::restored(validateMorningNote(answer, permitted));
    } catch (...) {
        std::rethrow_exception(safeError(std::current_exception(), flag.isCancelled() || cancellation.isCancelled()));
    }
}

} // namespace zorvik
