#pragma once

#include "AIConfiguration.h"
#include "AIHistoryQuerying.h"
#include "AIHistoryRecord.h"
#include "CancellationError.h"
#include "Clock.h"
#include "DailyReview.h"
#include "DiagnosticContext.h"
#include "DiagnosticFailure.h"
#include "DiagnosticLog.h"
#include "LanguageDetector.h"
#include "HistoryAnswer.h"
#include "ModelClient/ChatModel.h"
#include "ModelClient/ModelCallSettings.h"
#include "ModelClient/ModelTool.h"
#include "ModelClient/NoObjectGeneratedError.h"
#include "MorningNote.h"
#include "MorningNoteInput.h"
#include "Redaction/RedactionOptions.h"
#include "RequestCancellation.h"
#include "ReviewInput.h"
#include "TimelineNarrative.h"
#include "TimelineNarrativeInput.h"
#include "TodoToolSession.h"
#include "ZorvikAIEngine.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zorvik {

class EvidenceLedger;

/// The engine over the user's own OpenAI-compatible chat-completions
/// endpoint: the frame every model call of the engine shares (settings,
/// diagnostics, error mapping, what may leave the machine) and the
/// structured-output request. A value made for one request and dropped
/// after it; every call blocks its thread (never the main thread).
class CloudAIEngine final : public ZorvikAIEngine {
public:
    /// Validates the configuration (its AIError unchanged) and trims the key:
    /// an empty key, or one holding a line break or any character a header
    /// cannot carry, gives AIError::missingAPIKey. The first attempt in the
    /// process switches the model client's warnings off.
    CloudAIEngine(const AIConfiguration& configuration, const QString& apiKey, DiagnosticLog& diagnostics,
                  RedactionOptions masking);

    const AIConfiguration& configuration() const { return m_configuration; }
    const ChatModel& model() const { return m_model; }
    DiagnosticLog& diagnostics() const { return *m_diagnostics; }
    const RedactionOptions& masking() const { return m_masking; }

    /// The engine's clock: wherever an operation states the current time.
    std::function<Instant()> now = [] { return Clock::system()->now(); };

    /// Sends the fixed connection-test prompt; succeeds on any non-blank
    /// answer. Throws AIError (requestFailed for every transport and HTTP
    /// failure, invalidResponse for a blank answer) or CancellationError.
    void testConnection(const CancellationToken& cancellation) const;

    // Per-call settings.
    static constexpr qint64 requestRetries = 1;
    static constexpr qint64 requestTotalTimeoutMs = 120000;
    static constexpr qint64 requestStepTimeoutMs = 45000;
    static constexpr qint64 connectionTestTokens = 128;
    static constexpr qint64 connectionTestTimeoutMs = 30000;
    static constexpr qint64 structuredOutputTokens = 3000;
    /// One retry, 120 s in all, 45 s per step, aborted by `flag`.
    static ModelCallSettings settings(const RequestCancellation& flag, qint64 outputTokens);
    /// No retry, 30 s in all and per step, 128 tokens, aborted by `flag`.
    static ModelCallSettings connectionTestSettings(const RequestCancellation& flag);

    /// Runs one model call between two aiModelRequest records (started, then
    /// succeeded, failed or cancelled) under one operation identifier, the
    /// bound one or a new one, bound for the call. Rethrows unchanged.
    template <typename Call>
    auto modelRequest(Call&& call, const RequestCancellation& flag) const -> decltype(call());

    /// The error an operation throws: CancellationError or an AIError.
    static std::exception_ptr safeError(std::exception_ptr error, bool cancelled);
    /// What the log keeps of an error; follows at most three nested causes.
    static DiagnosticFailure diagnosticFailure(std::exception_ptr error, bool cancelled, int depth = 0);

    /// The copy of a record that may be sent: masked, then cut (title 300,
    /// note 1,000, content 3,000 characters; app names 200, not masked),
    /// content only when the configuration includes app content.
    AIHistoryRecord sanitized(const AIHistoryRecord& record) const;
    static constexpr qsizetype sentContentLimit = 3000;

    /// Compact JSON with sorted keys (a scalar as its JSON text).
    static QString encoded(const QJsonValue& value);
    static QString encoded(const QJsonObject& value) { return encoded(QJsonValue(value)); }
    static QString encoded(const QJsonArray& value) { return encoded(QJsonValue(value)); }
    /// A record with a JSON form (`toJson()`).
    template <typename T>
        requires requires(const T& record) { record.toJson(); }
    static QString encoded(const T& value)
    {
        return encoded(QJsonValue(value.toJson()));
    }
    /// The keys whose values outgoing masking leaves alone.
    static const QSet<QString>& unmaskedKeys();
    /// Outgoing masking: every JSON string value masked except under
    /// `unmaskedKeys`; a text that is not JSON masked as plain text.
    QString maskedOutgoing(const QString& text) const;

    /// "yyyy-MM-dd" of `date` in the named zone; GMT for an unknown name.
    static QString dateString(Instant date, const QString& timeZone);
    /// Whole milliseconds from `start` to `now`, never negative.
    static qint64 elapsedMS(Instant start, Instant now);

    // Structured output.
    /// One system text and one user message; the answer must be one JSON
    /// object that `T::fromJson` decodes. The prompt is masked once
    /// (outgoing masking). A finish reason other than "stop" gives
    /// AIError::invalidResponse (logged with code 1001 for "length", 1002
    /// otherwise); an answer that does not decode after a "stop" is asked
    /// for once more with the repair paragraph, and a second failure throws
    /// NoObjectGeneratedError. Errors are not mapped: callers pass them
    /// through `safeError`.
    template <typename T>
    T structured(const QJsonObject& schema, const QString& system, const QString& prompt,
                 const RequestCancellation& flag) const
    {
        std::optional<T> value;
        structuredObject(schema, system, prompt, flag,
                         [&value](const QJsonObject& object) { value.emplace(T::fromJson(object)); });
        return std::move(*value);
    }

    static const QJsonObject& stringSchema();
    static const QJsonObject& nullableString();
    static const QJsonObject& sourcesSchema();
    static QJsonObject boundedStringSchema(qint64 maximumLength);
    /// Required: `required` as given, or every property name in ascending order.
    static QJsonObject objectSchema(const std::map<QString, QJsonValue>& properties,
                                    const std::optional<QStringList>& required = std::nullopt);

    static constexpr qint64 finishedByLengthCode = 1001;
    static constexpr qint64 finishedOtherwiseCode = 1002;

    // Day-level requests. Each blocks until done and throws AIError or
    // CancellationError (the to-do reconciliation passes its errors on as
    // they are); none of them saves anything.

    /// The review of one day's records, checked against the records sent; a
    /// first answer that fails the check is asked for once more with the
    /// evidence reminder. `progress` is called once, before the first request.
    DailyReview review(const ReviewInput& input, const AIProgress& progress,
                       const CancellationToken& cancellation) override;
    /// The morning greeting about one day: one trimmed line citing 1 to 8 of the records sent.
    MorningNote morningNote(const MorningNoteInput& input, const CancellationToken& cancellation) override;
    /// The recap of one timeline period; a bad skill suggestion is dropped, one
    /// written in another language than asked for is translated first.
    TimelineNarrative summarizeTimeline(const TimelineNarrativeInput& input,
                                        const CancellationToken& cancellation) override;
    /// Lets the model list, create and update to-dos through `session`, citing
    /// the records of `input`. Succeeds only when the model listed first, no
    /// edit was refused and the generation ended normally.
    void reconcileTodos(const ReviewInput& input, TodoToolSession& session,
                        const CancellationToken& cancellation) override;

    /// The review unchanged, or AIError::invalidResponse.
    static DailyReview validateReview(const DailyReview& review, const QSet<QString>& permittedIDs);
    /// The note with its text trimmed, or AIError::invalidResponse.
    static MorningNote validateMorningNote(const MorningNote& note, const QSet<QString>& permittedIDs);
    /// The narrative with trimmed texts and its skill suggestion kept only when
    /// sound, or AIError::invalidResponse. Suggestions may also cite `contextIDs`.
    static TimelineNarrative validateTimelineNarrative(const TimelineNarrative& narrative,
                                                       const QSet<QString>& permittedIDs,
                                                       const QSet<QString>& contextIDs);
    /// Whether description, rationale and every step read as `language`.
    static bool hasSuggestionText(const TimelineSkillSuggestion& suggestion, AppLanguage language,
                                  const LanguageDetector& detector = LanguageDetector::standard());
    /// Not blank once trimmed, and at most `limit` characters as given.
    static bool validText(const QString& text, qsizetype limit);
    /// A valid text on one line (no line or paragraph break of any kind) that
    /// does not start like a list item or a heading.
    static bool validLine(const QString& text, qsizetype limit);
    /// 1 to 400 IDs, all different, all in `permitted`.
    static bool validSources(const QStringList& ids, const QSet<QString>& permitted);
    /// 1 to 8 strings: the citations of a morning note or a timeline narrative.
    static const QJsonObject& timelineSourcesSchema();
    /// A text that starts like a list item or a heading.
    static bool startsWithListMarker(const QString& text);

    /// The detector that decides the language of skill suggestions.
    std::shared_ptr<const LanguageDetector> languageDetector = LanguageDetector::standardShared();

    static constexpr qint64 reviewEvidenceCode = 1003;
    static constexpr qsizetype maximumReviewRecords = 400;
    static constexpr qsizetype maximumTimelineRecords = 120;
    static constexpr qsizetype maximumRecordIDLength = 200;
    static constexpr qsizetype maximumPayloadBytes = 120000;
    static constexpr int todoStepLimit = 12;
    static constexpr qint64 todoOutputTokens = 2000;
    // History answers.
    /// The model's final answer before it is checked.
    struct AnswerEnvelope {
        QString text;
        QStringList sourceEventIDs;
        /// "supported", "insufficient" or "profile".
        QString evidenceStatus;
        QJsonObject toJson() const;
        /// All three keys required. Throws JsonDecodeError.
        static AnswerEnvelope fromJson(const QJsonObject& object);
    };
    /// English keys of the fixed answers (returned translated).
    static const char* const noEvidenceText;
    static const char* const emptyCoverageText;
    static constexpr qsizetype maximumQuestionBytes = 8000;
    static constexpr qsizetype scopeLimit = 2000;
    static constexpr int retrievalSteps = 8;
    static constexpr qint64 retrievalOutputTokens = 1500;
    static constexpr qsizetype answerTextLimit = 6000;
    static constexpr qsizetype maximumSources = 400;
    static const QJsonObject& answerSchema();

    /// Answers `question` from `history` in two model calls: a retrieval in
    /// which the model reads the history through the tools of `makeTools`
    /// (at most 8 steps), then a structured answer over exactly the records
    /// it was shown, which may cite only those. When `history` also manages
    /// agent documents they take part (and the model may update them).
    /// Everything sent is masked and the answer restored. Throws
    /// AIError::contextLimit at once for a blank question or one over 8,000
    /// UTF-8 bytes; CancellationError once `cancellation` is cancelled; a
    /// failure the tools recorded (historyChanged, contextLimit, requestFailed)
    /// before any other error; invalidResponse when no tool call succeeded or
    /// the answer does not validate; otherwise the error mapped by `safeError`.
    HistoryAnswer answer(const QString& question, AIHistoryQuerying& history, const QString& timeZone,
                         const AIProgress& progress, const CancellationToken& cancellation) override;
    /// The answer an envelope stands for, or AIError::invalidResponse.
    static HistoryAnswer validateAnswer(const AnswerEnvelope& envelope, const QSet<QString>& permittedIDs,
                                        bool allowsProfile);

    /// The tools of one answer by name: list, search and get over `history`,
    /// and read/update of the agent documents when `history` also manages
    /// them. Every call passes `ledger` (its call limit, its byte budget and
    /// the record of what was shown) and `flag`; `progress` gets the history
    /// tools' status texts. The tools refer to all four, which must outlive them.
    std::map<QString, ModelTool> makeTools(AIHistoryQuerying& history, EvidenceLedger& ledger,
                                           const RequestCancellation& flag, const AIProgress& progress) const;
    /// The frame of every history tool call: the aiToolQuery records, the
    /// cancellation checks, the ledger's call gate and the error mapping
    /// (argument errors become QueryInputError and leave the ledger alone;
    /// every other AIError is recorded on the ledger).
    QJsonValue query(EvidenceLedger& ledger, const RequestCancellation& flag,
                     const std::function<QJsonValue()>& operation) const;
    /// What the model reads for a failed tool call: the fixed text of the
    /// error's kind, never an unknown error's own message.
    static std::optional<QString> toolErrorText(const std::exception_ptr& error);

private:
    void structuredObject(const QJsonObject& schema, const QString& system, const QString& prompt,
                          const RequestCancellation& flag,
                          const std::function<void(const QJsonObject&)>& decode) const;
    void structuredAttempt(const QJsonObject& schema, const QString& system, const QString& maskedPrompt,
                           const RequestCancellation& flag,
                           const std::function<void(const QJsonObject&)>& decode) const;

    AIConfiguration m_configuration;
    ChatModel m_model;
    DiagnosticLog* m_diagnostics;
    RedactionOptions m_masking;
};

template <typename Call>
auto CloudAIEngine::modelRequest(Call&& call, const RequestCancellation& flag) const -> decltype(call())
{
    const Instant start = now();
    const QUuid id = DiagnosticContext::operationID().value_or(QUuid::createUuid());
    m_diagnostics->record(DiagnosticOperation::aiModelRequest, DiagnosticOutcome::started, id);
    DiagnosticContext::Binding binding(id);
    try {
        auto result = call();
        m_diagnostics->record(DiagnosticOperation::aiModelRequest, DiagnosticOutcome::succeeded, id,
                              elapsedMS(start, now()));
        return result;
    } catch (...) {
        const DiagnosticFailure failure = diagnosticFailure(std::current_exception(), flag.isCancelled());
        m_diagnostics->record(DiagnosticOperation::aiModelRequest,
                              failure.kind == DiagnosticFailure::Kind::cancelled ? DiagnosticOutcome::cancelled
                                                                                  : DiagnosticOutcome::failed,
                              id, elapsedMS(start, now()), std::nullopt, std::nullopt, failure);
        throw;
    }
}

} // namespace zorvik
