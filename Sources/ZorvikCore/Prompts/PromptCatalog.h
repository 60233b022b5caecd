#pragma once

#include "AppLanguage.h"
#include "Clock.h"
#include "MorningNoteStyle.h"

#include <QString>

#include <cstdint>

namespace zorvik {

/// Every text sent to the language model, and the external history-query
/// prompt. The texts are English whatever the output language; builders that
/// take a language name it inside the text. Everything here is pure.
struct PromptCatalog {
    PromptCatalog() = delete;

    /// Numbers the present wording of the timeline-entry instructions.
    static constexpr int timelineVersion = 10;

    /// The local calendar date "yyyy-MM-dd" of `date` in the zone named by
    /// `timeZoneID` (an IANA/ICU identifier); UTC when it names no known zone.
    static QString dateString(Instant date, const QString& timeZoneID);

    /// The history-query prompt for an outside agent. `quotedPath` is the
    /// database path already written as a JSON string, with its quotes.
    static QString externalHistoryQuery(const QString& quotedPath, const QString& timeZoneID, AppLanguage language);

    /// "English (en)" or "Simplified Chinese (zh-Hans)".
    static QString languageName(AppLanguage language);
    /// ISO 8601 in UTC with whole seconds and "Z" ("2026-03-05T14:07:09Z").
    static QString instantString(Instant instant);

    /// The texts of the cloud model requests.
    struct Cloud {
        Cloud() = delete;

        static const QString connectionTest;
        static const QString repairReviewEvidence;
        static const QString historyAnswer;
        static const QString repairStructuredOutput;
        static const QString listActivity;
        static const QString searchActivity;
        static const QString getActivity;
        static const QString invalidActivityQuery;

        static const QString agentContext;
        static const QString readAgentContext;
        static const QString updateAgentContext;
        static const QString agentContextConflict;
        static const QString agentContextInvalid;
        static const QString agentContextSaveFailed;
        static const QString agentContextAnswer;

        /// Shared system instructions; `timeZoneID` is written unchanged.
        static QString grounding(const QString& timeZoneID, Instant now);
        static QString dailyReview(AppLanguage language);
        static QString historyRetrieval(const QString& scope);
        /// `from` inclusive, `to` exclusive.
        static QString historyScope(Instant from, Instant to, Instant now, bool includeContent);
        static QString structuredOutput(const QString& schema);
        static QString translateSkillSuggestion(AppLanguage language);
        static QString todos(AppLanguage language);
        static QString timeline(AppLanguage language, Instant from, Instant to, int64_t totalEventCount,
                                bool isPartial);
        static QString morningNote(AppLanguage language, MorningNoteStyle style);
    };
};

} // namespace zorvik
