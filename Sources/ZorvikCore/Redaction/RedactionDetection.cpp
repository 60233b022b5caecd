#include "Redaction/RedactionDetection.h"

#include "Redaction/RedactionRules.h"

namespace zorvik {

namespace {
thread_local const QList<RedactionRule>* overriddenRules = nullptr;
}

QList<RedactionSpan> RedactionDetection::spans(const QString& text, const RedactionTiers& tiers)
{
    if (overriddenRules)
        return RedactionRules::spans(text, tiers, *overriddenRules);
    return RedactionRules::spans(text, tiers);
}

RedactionDetection::Override::Override(QList<RedactionRule> rules)
    : m_rules(std::move(rules))
    , m_previous(overriddenRules)
{
    overriddenRules = &m_rules;
}

RedactionDetection::Override::~Override()
{
    overriddenRules = m_previous;
}

} // namespace zorvik
