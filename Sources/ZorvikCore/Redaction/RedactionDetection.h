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
