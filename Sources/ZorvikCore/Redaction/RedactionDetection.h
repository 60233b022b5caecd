#pragma once

#include "Redaction/RedactionRule.h"
#include "Redaction/RedactionSpan.h"
#include "Redaction/RedactionTier.h"

#include <QList>
#include <QString>

namespace zorvik {

/// The span finder that scrubbing, masking and restoring run: the rule list of
/// `RedactionRules::all()`, or on the current thread the list of a live
/// `Override`, so that tests can make detection fail on purpose.
struct RedactionDetection {
    /// Throws RedactionError when detection cannot run to its end.
    static QList<RedactionSpan> spans(const QString& text, const RedactionTiers& tiers);
    /// The rules of `tiers` whose literal pre-filters pass over `sample`. Any
    /// text whose characters all occur, in order, within `sample` (one of its
    /// substrings) can only be matched by these, so a caller that detects in
    /// many parts of one larger text checks the pre-filters once. The `order`
    /// of spans found with the subset is a position in the subset.
    static QList<RedactionRule> rulesFor(const QString& sample, const RedactionTiers& tiers);
    /// Detection with an explicit rule list (from `rulesFor`). Throws RedactionError.
    static QList<RedactionSpan> spans(const QString& text, const RedactionTiers& tiers,
                                      const QList<RedactionRule>& rules);

    /// While alive, detection on this thread uses `rules` instead of the real list.
    class Override {
    public:
        explicit Override(QList<RedactionRule> rules);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        QList<RedactionRule> m_rules;
        const QList<RedactionRule>* m_previous;
    };
};

} // namespace zorvik
